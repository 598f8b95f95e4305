/*
 * Checks how the builder decides whether a runtime library is still current. A fingerprint of the
 * library's inputs is stored beside it and later compared with one calculated from the files as
 * they are then. The tests first fix the bytes that go into the hash, then change one condition at
 * a time, and finally check which parameter is blamed for a blank path. Short texts in a temporary
 * folder stand in for header, source and library, so no toolchain is needed.
 */
#include "FakeToolchainWorkspace.h"

#include "support/Errors.h"

#include <QCryptographicHash>
#include <QDir>

using namespace Morvane;
using namespace BuilderTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Header and source lie in different folders, so a folder name that slipped into the hash would
// change the result. No fingerprint is written during set-up.
class RuntimeLibraryFingerprint : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_temporary.isValid());
        writeFile(path(u"one/MorvaneRuntime.h"_s), "header");
        writeFile(path(u"two/Runtime.c"_s), "source\n");
        writeFile(path(u"lib/Runtime.lib"_s), "library");
    }

    QString path(const QString &relative) const { return m_temporary.filePath(relative); }
    // Header first, then source; the order is part of the fingerprint. Each call returns a new
    // list, so appending to it in one test line leaves the next call unaffected.
    QStringList inputs() const {
        return {path(u"one/MorvaneRuntime.h"_s), path(u"two/Runtime.c"_s)};
    }

    QTemporaryDir m_temporary;
};

// The fingerprint file is read by older and newer builds alike, so its byte stream is fixed:
// the tag "3", then each input's file name and the SHA-256 digest of its contents.
TEST_F(RuntimeLibraryFingerprint, HashesTheFileNamesAndContentDigestsAfterTheFormatTag) {
    // Nothing separates the parts, and the digests go in as 32 raw bytes each, not as hex. Here
    // that makes 1 + 16 + 32 + 9 + 32 = 90 bytes.
    QByteArray stream = "3";
    stream += "MorvaneRuntime.h" + QCryptographicHash::hash("header", QCryptographicHash::Sha256);
    stream += "Runtime.c" + QCryptographicHash::hash("source\n", QCryptographicHash::Sha256);
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(stream, QCryptographicHash::Sha256).toHex().toUpper());

    EXPECT_EQ(NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(inputs()), expected);

    NativeExecutableBuilder::WriteRuntimeLibraryFingerprint(path(u"lib/Runtime.lib"_s), inputs());
    // The file name is the full library name plus ".inputs.sha256", and the file holds the 64
    // upper-case hex digits with no line break.
    EXPECT_EQ(readFile(path(u"lib/Runtime.lib.inputs.sha256"_s)), expected.toLatin1());
}

// Three variations on one fingerprint: the same name and contents in another folder keep it, while
// swapped inputs or a renamed file with equal contents change it.
TEST_F(RuntimeLibraryFingerprint, FoldersDoNotCountButOrderAndNamesDo) {
    const QString fingerprint =
        NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(inputs());
    writeFile(path(u"elsewhere/MorvaneRuntime.h"_s), "header");
    EXPECT_EQ(NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(
                  {path(u"elsewhere/MorvaneRuntime.h"_s), path(u"two/Runtime.c"_s)}),
              fingerprint);
    EXPECT_NE(NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(
                  {path(u"two/Runtime.c"_s), path(u"one/MorvaneRuntime.h"_s)}),
              fingerprint);
    writeFile(path(u"one/Other.h"_s), "header");
    EXPECT_NE(NativeExecutableBuilder::CalculateRuntimeLibraryFingerprint(
                  {path(u"one/Other.h"_s), path(u"two/Runtime.c"_s)}),
              fingerprint);
}

TEST_F(RuntimeLibraryFingerprint, RebuildIsNeededWhenAnythingIsMissingOrDifferent) {
    const QString library = path(u"lib/Runtime.lib"_s);
    // The library exists but has no fingerprint yet, which already counts as out of date.
    EXPECT_TRUE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(library, inputs()));
    NativeExecutableBuilder::WriteRuntimeLibraryFingerprint(library, inputs());
    EXPECT_FALSE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(library, inputs()));

    // The two known inputs still match; the missing third one asks for a rebuild and does not
    // throw.
    EXPECT_TRUE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(
        library, inputs() << path(u"two/Missing.inl"_s)));
    // "source!" is as long as "source\n", seven bytes, so only the contents can reveal the change.
    writeFile(path(u"two/Runtime.c"_s), "source!");
    EXPECT_TRUE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(library, inputs()));
    // Makes the fingerprint current again, so that the removed library is the only reason left for
    // a rebuild.
    NativeExecutableBuilder::WriteRuntimeLibraryFingerprint(library, inputs());
    ASSERT_TRUE(QFile::remove(library));
    EXPECT_TRUE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(library, inputs()));
}

TEST_F(RuntimeLibraryFingerprint, BlankPathsAreArgumentErrors) {
    // Returns "(none)" if nothing is thrown, which then fails the comparison with the expected
    // name. Errors of other types pass through to the test framework.
    const auto parameterOf = [](auto action) {
        try {
            action();
        } catch (const ArgumentError &error) {
            return error.parameterName();
        }
        return u"(none)"_s;
    };
    EXPECT_EQ(
        parameterOf([&] { NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(u" "_s, inputs()); }),
        u"runtimeLibraryPath"_s);
    // There is no fingerprint file at this point, so the blank input must be reported even where a
    // rebuild would be needed anyway.
    EXPECT_EQ(parameterOf([&] {
                  NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(path(u"lib/Runtime.lib"_s),
                                                                      inputs() << u""_s);
              }),
              u"runtimeInputPath"_s);
    EXPECT_EQ(parameterOf([&] {
                  NativeExecutableBuilder::RuntimeLibraryCanBeRebuilt(u"\t"_s,
                                                                      path(u"two/Runtime.c"_s));
              }),
              u"runtimeHeaderPath"_s);
    EXPECT_EQ(parameterOf([&] {
                  NativeExecutableBuilder::RuntimeLibraryCanBeRebuilt(
                      path(u"one/MorvaneRuntime.h"_s), u""_s);
              }),
              u"runtimeSourcePath"_s);
}

} // namespace
