package org.quarlex.cpp;

import roomcode.hosttest.CallLog;

/** The game's store page and catalogue as the native tests play them. */
public final class GameInfo {
  private GameInfo() {}

  public static void rateGame() {
    CallLog.record("GameInfo.rateGame");
  }

  public static void moreGames() {
    CallLog.record("GameInfo.moreGames");
  }
}
