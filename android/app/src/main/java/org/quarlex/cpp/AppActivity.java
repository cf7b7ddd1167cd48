package org.quarlex.cpp;

import android.content.Context;
import android.os.Build;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.view.DisplayCutout;
import android.view.RoundedCorner;
import android.view.WindowInsets;
import android.view.WindowManager;
import org.libsdl.app.SDLActivity;

/**
 * The app's activity. SDL's activity, which it extends, loads the native libraries and runs the
 * game on a thread of its own; from that thread the game calls the static methods below through
 * JNI, and waits for each. So each returns at once and leaves its work to the UI thread, but for
 * the vibrations, which the vibrator starts from any thread without waiting.
 */
public class AppActivity extends SDLActivity {
  /** Work for the UI thread that needs the activity on screen. */
  interface ActivityWork {
    void run(AppActivity activity);
  }

  private static final Handler uiThread = new Handler(Looper.getMainLooper());
  private static volatile AppActivity current;
  private static volatile boolean rewardVideoReady;

  @Override
  protected String[] getLibraries() {
    // SDL's library first; SDL's activity calls SDL_main in the last one, the game's.
    return new String[] {"SDL2", "main"};
  }

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    current = this;
    // The game's surface runs under the notch, where the game draws only scenery, and it hears
    // of every change of what covers the screen's edges (insets are given again on a turn).
    if (Build.VERSION.SDK_INT >= 28) {
      final WindowManager.LayoutParams attributes = getWindow().getAttributes();
      attributes.layoutInDisplayCutoutMode =
          WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
      getWindow().setAttributes(attributes);
    }
    getWindow()
        .getDecorView()
        .setOnApplyWindowInsetsListener(
            (view, insets) -> {
              reportSafeInsets(insets);
              return view.onApplyWindowInsets(insets);
            });
  }

  /**
   * Tells the game which parts of the screen's edges it must keep its design clear of: the
   * notch's (Android 9 on) and the gesture bar's (Android 10 on), whichever reaches further, and
   * then as much more as keeps each corner of the rest off the display's rounded corners (Android
   * 12 on).
   */
  static void reportSafeInsets(WindowInsets insets) {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    final DisplayCutout cutout = Build.VERSION.SDK_INT >= 28 ? insets.getDisplayCutout() : null;
    if (cutout != null) {
      top = cutout.getSafeInsetTop();
      right = cutout.getSafeInsetRight();
      bottom = cutout.getSafeInsetBottom();
      left = cutout.getSafeInsetLeft();
    }
    if (Build.VERSION.SDK_INT >= 29) {
      final android.graphics.Insets gestures = insets.getMandatorySystemGestureInsets();
      top = Math.max(top, gestures.top);
      right = Math.max(right, gestures.right);
      bottom = Math.max(bottom, gestures.bottom);
      left = Math.max(left, gestures.left);
    }
    final int[] edges = {top, right, bottom, left};
    if (Build.VERSION.SDK_INT >= 31) {
      clearRoundedCorner(insets.getRoundedCorner(RoundedCorner.POSITION_TOP_LEFT), edges, 3, 0);
      clearRoundedCorner(insets.getRoundedCorner(RoundedCorner.POSITION_TOP_RIGHT), edges, 1, 0);
      clearRoundedCorner(insets.getRoundedCorner(RoundedCorner.POSITION_BOTTOM_RIGHT), edges, 1, 2);
      clearRoundedCorner(insets.getRoundedCorner(RoundedCorner.POSITION_BOTTOM_LEFT), edges, 3, 2);
    }
    safeInsetsChanged(edges[0], edges[1], edges[2], edges[3]);
  }

  /**
   * Moves one of the two edges (top, right, bottom, left in `edges`) that meet at a rounded
   * corner in, by the least that takes the corner where they meet out of what the rounding cuts
   * off: short of the circle's centre along both edges and further from it than its radius. A
   * full-screen window's corner circle touches both edges it rounds, so its centre lies one
   * radius in from each.
   */
  private static void clearRoundedCorner(RoundedCorner corner, int[] edges, int side, int end) {
    if (corner == null) {
      return;
    }
    final double radius = corner.getRadius();
    final double alongSide = radius - edges[side];
    final double alongEnd = radius - edges[end];
    if (alongSide <= 0 || alongEnd <= 0 || Math.hypot(alongSide, alongEnd) <= radius) {
      return;
    }
    // Where each edge, moved alone, puts the corner on the circle.
    final int sideNeeded =
        (int) Math.ceil(radius - Math.sqrt(radius * radius - alongEnd * alongEnd));
    final int endNeeded =
        (int) Math.ceil(radius - Math.sqrt(radius * radius - alongSide * alongSide));
    if (sideNeeded - edges[side] < endNeeded - edges[end]) {
      edges[side] = sideNeeded;
    } else {
      edges[end] = endNeeded;
    }
  }

  /** The game's native library takes them in (android/app/jni/roomcode_main.cpp). */
  private static native void safeInsetsChanged(int top, int right, int bottom, int left);

  @Override
  protected void onDestroy() {
    if (current == this) {
      current = null;
    }
    super.onDestroy();
  }

  public static void showInterstital() {
    onUiThread(AppActivity::presentInterstitial);
  }

  public static boolean hasRewardVideo() {
    return rewardVideoReady;
  }

  public static void showRewardVideo() {
    onUiThread(AppActivity::presentRewardVideo);
  }

  public static void closeApp() {
    // SDL's activity tells the game to quit as it finishes; the game's loop then ends.
    onUiThread(AppActivity::finish);
  }

  /** Whether the phone has a vibrator; where it has none the game offers no vibration. */
  public static boolean canVibrate() {
    final Vibrator vibrator = vibrator();
    return vibrator != null && vibrator.hasVibrator();
  }

  /** A key of the keypad: the phone's own light tick, where it has one (Android 10 on). */
  public static void vibrateKey() {
    final Vibrator vibrator = vibrator();
    if (vibrator != null && Build.VERSION.SDK_INT >= 29) {
      vibrator.vibrate(VibrationEffect.createPredefined(VibrationEffect.EFFECT_TICK));
    }
  }

  /** A full entry that does not open: two short pulses, with the red light's blinks. */
  public static void vibrateWrong() {
    vibrate(new long[] {0, 50, 100, 50});
  }

  /** The code opens the door: one longer pulse. */
  public static void vibrateOpen() {
    vibrate(new long[] {0, 150});
  }

  /** Null where there is no activity to ask. */
  private static Vibrator vibrator() {
    final AppActivity activity = current;
    return activity != null ? (Vibrator) activity.getSystemService(Context.VIBRATOR_SERVICE) : null;
  }

  /** The pattern (off, on, off, on... in milliseconds) once. */
  @SuppressWarnings("deprecation") // the only way before Android 8
  private static void vibrate(long[] pattern) {
    final Vibrator vibrator = vibrator();
    if (vibrator == null) {
      return;
    }
    if (Build.VERSION.SDK_INT >= 26) {
      vibrator.vibrate(VibrationEffect.createWaveform(pattern, -1));
    } else {
      vibrator.vibrate(pattern, -1);
    }
  }

  /** An advert network reports here whether a rewarded video has loaded. */
  public static void setRewardVideoReady(boolean ready) {
    rewardVideoReady = ready;
  }

  /** Runs the work on the UI thread, later, if an activity is on screen by then. */
  static void onUiThread(ActivityWork work) {
    uiThread.post(() -> {
      final AppActivity activity = current;
      if (activity != null) {
        work.run(activity);
      }
    });
  }

  /** Where an advert network shows its interstitial; the app ships without one. */
  protected void presentInterstitial() {}

  /** Where an advert network plays its rewarded video; the app ships without one. */
  protected void presentRewardVideo() {
    // The game does not learn how the video went; a video once asked for is used up.
    rewardVideoReady = false;
  }
}
