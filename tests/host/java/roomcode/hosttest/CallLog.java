package roomcode.hosttest;

import java.util.ArrayList;
import java.util.List;

/** The calls the native side made into the test hosts, in order, for the test to read back. */
public final class CallLog {
  private static final List<String> calls = new ArrayList<>();

  private CallLog() {}

  public static synchronized void record(String call) {
    calls.add(call);
  }

  /** The calls since the last take, one a line; the log is empty afterwards. */
  public static synchronized String take() {
    final String taken = String.join("\n", calls);
    calls.clear();
    return taken;
  }
}
