package com.pemra.jni;

public final class AdUtils {
  public static void android_call_action_void(int action, String param) {
    zn.utils.PMLibraryAndroidKiln.lastCall = "ads " + action + " " + param;
  }
}
