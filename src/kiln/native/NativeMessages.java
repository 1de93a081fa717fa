package kiln;

/** How the Java side reaches the engine. It works once the engine has made its JniBackend. */
public final class NativeMessages {
  private NativeMessages() {}

  /** Calls a method of the named scene object at the start of the next frame. Any thread may send. */
  public static native void send(String object, String method, String text);
}
