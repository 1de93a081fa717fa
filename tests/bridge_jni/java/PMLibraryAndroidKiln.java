package zn.utils;

import kiln.NativeMessages;

public final class PMLibraryAndroidKiln {
  private static final int LAST_CALL = -1, CODE_POINTS = -2, THROW = -3;

  public static String lastCall;

  public static void android_callaction_void(int action, String param) {
    if (action == THROW) throw new IllegalStateException(param);
    lastCall = "void " + action + " " + param;
  }

  public static String android_callaction_retstring(int action, String param) {
    if (action == THROW) throw new IllegalStateException(param);
    if (action == CODE_POINTS) return java.util.Arrays.toString(param.codePoints().toArray());
    return action == LAST_CALL ? lastCall : param;
  }

  public static void android_callaction_void_callback(int action, int tag, String param) {
    String reply = tag + "#$#" + param + "#$#" + action;
    new Thread(() -> NativeMessages.send("_PMLibraryKiln_", "Native_Callback", reply)).start();
  }
}
