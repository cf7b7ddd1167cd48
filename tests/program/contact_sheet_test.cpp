/*
 * Checks the contact sheet from folder to image: pictures are written into a temporary folder,
 * listed by relative path and drawn onto one PNG, which is then read back pixel by pixel. A folder
 * with no pictures must fail with a reason instead.
 */
#include "program/contact_sheet.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/picture.h"
#include "support/test_app.h"

namespace {

TEST(ContactSheet, ShowsEveryPictureOfTheFolderAndNothingElse) {
  testing_support::TempFolder folder;
  testing_support::writeSolidPng(folder.file("Image/b.png"), 30, 20, 0xff0000ffu);
  testing_support::writeSolidPng(folder.file("Image/a.png"), 500, 100, 0x00ff00ffu);
  testing_support::writeSolidPng(folder.file("Level1to20/c.jpg"), 10, 10, 0x0000ffffu);
  std::ofstream(folder.file("fonts/a.fnt")) << "not a picture";

  // Expected in path order, not in the order written: b.png was made before a.png.
  EXPECT_EQ(roomcode::listPictures(folder.path().string()),
            (std::vector<std::string>{"Image/a.png", "Image/b.png", "Level1to20/c.jpg"}));

  std::string error;
  const std::string sheetPath = folder.file("sheet.png");
  ASSERT_TRUE(roomcode::writeContactSheet(
      folder.path().string(), testing_support::builtAssetPath("fonts/hint.fnt"), sheetPath, &error))
      << error;
  const testing_support::Picture sheet = testing_support::loadPicture(sheetPath);
  // The wide picture is shown smaller, whole: its green spans less than a cell, more than nothing.
  int greenInTopRow = 0;
  for (int x = 0; x < sheet.width; ++x) {
    const testing_support::Rgba& p = sheet.at(x, 10 + 115);
    // Red must be 0 as well, since a white pixel also has its green at 255.
    if (p.g == 255 && p.r == 0) ++greenInTopRow;
  }
  EXPECT_GT(greenInTopRow, 100);
  // At its full 500 pixels the picture would go past this bound.
  EXPECT_LE(greenInTopRow, 250);
}

TEST(ContactSheet, AFolderWithoutPicturesIsAnError) {
  testing_support::TempFolder folder;
  std::string error;
  EXPECT_FALSE(
      roomcode::writeContactSheet(folder.path().string(), "", folder.file("sheet.png"), &error));
  EXPECT_NE(error.find("found no pictures"), std::string::npos) << error;
}

}  // namespace
