package com.pemra.jni;

public final class ChannelUtils {
  public static String android_call_action_return_string(int action, String param) {
    return action + param;
  }
}
