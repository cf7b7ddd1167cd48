package org.quarlex.cpp;

import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import org.libsdl.app.SDLActivity;

/**
 * The app's activity. SDL's activity, which it extends, loads the native libraries and runs the
 * game on a thread of its own; from that thread the game calls the four static methods below
 * through JNI, and waits for each. So each returns at once and leaves its work to the UI thread.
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
  }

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
