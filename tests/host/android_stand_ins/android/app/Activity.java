package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;

/** Stand-in: the members of Android's Activity that the host classes use. */
public class Activity extends Context {
  protected void onCreate(Bundle savedInstanceState) {}

  protected void onDestroy() {}

  public void finish() {}

  public String getPackageName() {
    return "org.quarlex.cpp";
  }

  public void startActivity(Intent intent) {}

  public android.view.Window getWindow() {
    return window;
  }

  private final android.view.Window window = new android.view.Window();
}
