package org.libsdl.app;

import android.app.Activity;

/** Stand-in: SDL's activity, which loads the native libraries it names and runs SDL_main. */
public class SDLActivity extends Activity {
  protected String[] getLibraries() {
    return new String[] {"SDL2", "main"};
  }
}
