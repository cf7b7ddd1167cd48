package org.quarlex.cpp;

import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;

/**
 * The main menu's like and more buttons: the game's page and the maker's other games in the
 * phone's store app. Called from the game's thread; the store opens from the UI thread.
 */
public final class GameInfo {
  private static final String STORE_PAGE = "market://details?id=";
  private static final String MAKER_PAGE = "market://search?q=pub:Quarlex";

  private GameInfo() {}

  public static void rateGame() {
    AppActivity.onUiThread(activity -> open(activity, STORE_PAGE + activity.getPackageName()));
  }

  public static void moreGames() {
    AppActivity.onUiThread(activity -> open(activity, MAKER_PAGE));
  }

  private static void open(AppActivity activity, String uri) {
    try {
      activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(uri)));
    } catch (ActivityNotFoundException noStoreApp) {
      // A phone without a store app: the button does nothing, which the game expects of a host.
    }
  }
}
