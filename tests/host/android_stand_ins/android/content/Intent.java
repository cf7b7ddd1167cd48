package android.content;

import android.net.Uri;

/** Stand-in: a request to open a page in another app. */
public class Intent {
  public static final String ACTION_VIEW = "android.intent.action.VIEW";

  public Intent(String action, Uri uri) {}
}
