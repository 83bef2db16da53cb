/*
 * Tests reading a bundle's Contents/Info.json with platform::bundleInfo and deriving the program
 * it names with platform::bundleProgramPath. Bundles are built in a temporary directory by the
 * testing_support helpers. The file also checks where the main bundle lies relative to the running
 * executable, and how platform::pathExtension takes an extension from a path.
 */
#include "platform/bundle.h"
#include "platform/paths.h"
#include "support/temporary_bundles.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Bundle, ReadsItsInfoAndNamesItsProgram) {
    TempDir root;
    const auto app = root / "Q.app";
    writeInfo(app);
    const auto info = platform::bundleInfo(app);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->identifier, appIdentifier);
    EXPECT_EQ(info->version, "1.0");
    // The derived program path must match the one the helper expects for the bundle.
    EXPECT_EQ(platform::bundleProgramPath(app), programPath(app));
}

TEST(Bundle, WithoutUsableInfoItHasNoProgram) {
    TempDir root;
    const auto empty = root / "Empty.app";
    std::filesystem::create_directories(empty);
    const auto numbers = root / "Numbers.app";
    // Fields of the wrong type still parse, but they leave identifier and executable empty.
    writeText(numbers + "/Contents/Info.json", "{\"CFBundleIdentifier\": 7, \"CFBundleExecutable\": null}");
    const auto escaping = root / "Escaping.app";
    // An executable name leading out of the bundle is rejected like a missing one.
    writeInfo(escaping, appIdentifier, "../../../bin/sh");
    const auto notObject = root / "Array.app";
    writeText(notObject + "/Contents/Info.json", "[]");

    EXPECT_FALSE(platform::bundleInfo(empty));
    EXPECT_FALSE(platform::bundleInfo(notObject));
    const auto numbersInfo = platform::bundleInfo(numbers);
    ASSERT_TRUE(numbersInfo);
    EXPECT_FALSE(numbersInfo->identifier);
    EXPECT_FALSE(numbersInfo->executable);

    // Every unusable bundle gives the same message, naming the bundle by its last path component.
    for (const auto& bundle : {empty, numbers, escaping, notObject}) {
        const auto program = platform::bundleProgramPath(bundle);
        ASSERT_FALSE(program) << bundle;
        EXPECT_EQ(program.error().message,
                  "The application “" + platform::lastPathComponent(bundle) +
                      "” is damaged or incomplete: its Contents/Info.json names no executable.");
    }
    // A bundle that does not exist gives the plain ENOENT error rather than the damaged-bundle
    // message.
    EXPECT_EQ(platform::bundleProgramPath(root / "Missing.app").error(), base::posixError(ENOENT));
}

TEST(Bundle, TheMainBundleLiesThreeLevelsAboveTheResolvedExecutable) {
    const auto executable = platform::executablePath();
    ASSERT_TRUE(executable);
    EXPECT_EQ(*executable, std::filesystem::canonical("/proc/self/exe").string());
    // The bundle is the third parent of the resolved executable path.
    EXPECT_EQ(platform::mainBundlePath(),
              std::filesystem::path(*executable).parent_path().parent_path().parent_path().string());
}

TEST(Paths, ExtensionIsWhatFollowsTheLastDotOfTheName) {
    EXPECT_EQ(platform::pathExtension("/A/Quillary.app"), "app");
    // A trailing slash is ignored when finding the name.
    EXPECT_EQ(platform::pathExtension("/A/Quillary.app/"), "app");
    EXPECT_EQ(platform::pathExtension("/A/q.tar.gz"), "gz");
    // Only the last component counts, so a dot in a directory name gives no extension.
    EXPECT_EQ(platform::pathExtension("/A.app/Quillary"), "");
    // A name starting with a dot has no extension, and neither does one ending in a dot.
    EXPECT_EQ(platform::pathExtension("/A/.app"), "");
    EXPECT_EQ(platform::pathExtension("/A/Quillary."), "");
}
