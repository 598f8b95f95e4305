// The editor tests measure the font they load themselves, so they pass whatever monospace
// font the machine has as its default. This runs them again in a child process whose
// fontconfig makes another font the default: Noto Sans Mono, fontconfig's own first choice,
// which set-up unpacks into the build tree.

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

const QString OtherFontsFolder = QStringLiteral(MORVANE_BINARY_DIR "/third_party/fonts");
const QString OtherFontFile =
    OtherFontsFolder + u"/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf"_s;
const QString OtherFamily = u"Noto Sans Mono"_s;

// Names the family the child run must see as the default monospace font.
constexpr char ExpectedFamilyVariable[] = "MORVANE_TEST_MONOSPACE_FAMILY";

QByteArray fontConfigMappingMonospaceTo(const QString &family, const QString &cacheFolder) {
    return uR"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <cachedir>%1</cachedir>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>%2</dir>
  <match target="pattern">
    <test qual="any" name="family"><string>monospace</string></test>
    <edit name="family" mode="assign" binding="strong"><string>%3</string></edit>
  </match>
</fontconfig>
)"_s.arg(cacheFolder, OtherFontsFolder, family)
        .toUtf8();
}

// Runs only inside the child run: its fontconfig took effect.
TEST(MachineMonospaceFont, IsTheOneThisRunWasGiven) {
    const QString expected = qEnvironmentVariable(ExpectedFamilyVariable);
    if (expected.isEmpty())
        GTEST_SKIP() << "only in the run with another default monospace font";
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), expected);
}

TEST(MachineMonospaceFont, ChangesNothingTheEditorTestsMeasure) {
    if (!qEnvironmentVariableIsEmpty(ExpectedFamilyVariable))
        GTEST_SKIP() << "already the child run";
    ASSERT_TRUE(QFile::exists(OtherFontFile))
        << OtherFontFile.toStdString() << " is missing: run scripts/setup";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile config(folder.filePath(u"fonts.conf"_s));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(fontConfigMappingMonospaceTo(OtherFamily, folder.filePath(u"cache"_s)));
    config.close();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FONTCONFIG_FILE"_s, config.fileName());
    environment.insert(QString::fromLatin1(ExpectedFamilyVariable), OtherFamily);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[       OK ] MachineMonospaceFont.IsTheOneThisRunWasGiven"_s))
        << output.toStdString();
}

} // namespace
