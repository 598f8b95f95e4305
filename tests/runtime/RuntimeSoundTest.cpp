/*
 * Plays generated wave files through the runtime and asks SDL_mixer directly what is sounding,
 * since both share one process and one mixer. The fixture selects the dummy audio driver and
 * writes a two second tone before a test body runs. Failure cases check the returned handle and
 * the text on the error stream instead.
 */
#include "MorvaneRuntime.h"

#include "RuntimeProgramBuild.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>

using namespace Morvane;

namespace {

// A 440 Hz tone as a 16-bit mono PCM wave file.
bool writeTone(const QString &path, double seconds) {
    const quint32 rate = 22050;
    const quint32 samples = static_cast<quint32>(rate * seconds);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // QDataStream writes big-endian by default, while a wave file stores its numbers
    // little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 2 seconds are 44100 samples or 88200
    // bytes, giving 88236 here.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The explicit integer types set the width of the header fields, because the stream writes as
    // many bytes as the type has.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(std::lround(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate)));
    return out.status() == QDataStream::Ok;
}

int playingChannel() {
    // Passing -1 only asks for the channel count and changes nothing. The lowest busy channel is
    // returned, so the answer is clear only while one sound plays.
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
        if (Mix_Playing(channel))
            return channel;
    return -1;
}

class RuntimeSoundTest : public testing::Test {
protected:
    void SetUp() override {
        useHeadlessMediaDrivers();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(writeTone(tonePath, 2.0));
    }

    QTemporaryDir folder;
    // Has to stay below folder: members are initialised in declaration order, and this one uses
    // it.
    const QString tonePath = folder.filePath(QStringLiteral("tone.wav"));
};

} // namespace

TEST_F(RuntimeSoundTest, AGeneratedWavePlaysPausesResumesAndStops) {
    const long long sound = MorvaneRuntime_LoadSfx(tonePath.toUtf8().constData());
    ASSERT_GT(sound, 0);
    MorvaneRuntime_SetSfxVolume(sound, 0.5f);
    MorvaneRuntime_SetSfxPan(sound, -0.5f);

    MorvaneRuntime_PlaySfx(sound);
    const int channel = playingChannel();
    ASSERT_GE(channel, 0);
    // The volume was set before the sound had a channel, so playing has to apply it: half of 128
    // is 64.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Paused(channel), 0);

    MorvaneRuntime_PauseSfx(sound);
    EXPECT_EQ(Mix_Paused(channel), 1);
    MorvaneRuntime_ResumeSfx(sound);
    EXPECT_EQ(Mix_Paused(channel), 0);
    // Mix_Playing also counts a paused channel, which is why the pause is checked through
    // Mix_Paused.
    EXPECT_EQ(Mix_Playing(channel), 1);

    MorvaneRuntime_StopSfx(sound);
    EXPECT_EQ(Mix_Playing(-1), 0);
    MorvaneRuntime_FreeSfx(sound);
}

TEST_F(RuntimeSoundTest, PlayingAgainRestartsTheSoundAndSpeedResamplesIt) {
    const long long sound = MorvaneRuntime_LoadSfx(tonePath.toUtf8().constData());
    ASSERT_GT(sound, 0);
    MorvaneRuntime_PlaySfx(sound);
    // Taken before the speed changes, since the restart plays a different chunk. Double speed
    // should halve its byte length; the tolerance leaves room for rounding.
    const Uint32 recordedLength = Mix_GetChunk(playingChannel())->alen;

    MorvaneRuntime_SetSfxSpeed(sound, 2.0);
    MorvaneRuntime_PlaySfx(sound);
    EXPECT_EQ(Mix_Playing(-1), 1) << "one sound plays on one channel";
    const Uint32 fasterLength = Mix_GetChunk(playingChannel())->alen;
    EXPECT_NEAR(static_cast<double>(fasterLength) / recordedLength, 0.5, 0.01);
    MorvaneRuntime_FreeSfx(sound);
    // The tone still had most of its second left, so freeing a sound also has to stop it.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(RuntimeSoundTest, ALoopingSoundOutlastsItsLength) {
    const QString shortTone = folder.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(writeTone(shortTone, 0.05));
    const long long once = MorvaneRuntime_LoadSfx(shortTone.toUtf8().constData());
    const long long looping = MorvaneRuntime_LoadSfx(shortTone.toUtf8().constData());
    MorvaneRuntime_LoopSfx(looping, true);
    MorvaneRuntime_PlaySfx(once);
    MorvaneRuntime_PlaySfx(looping);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // 600 ms is twelve times the tone's 50 ms, so the sound played once has ended by then.
    QThread::msleep(600);
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the looping sound is left";
    MorvaneRuntime_StopSfx(looping);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(RuntimeSoundTest, AFileThatIsMissingOrNoSoundGivesHandle0AndOneLineSayingWhy) {
    const std::string missing = folder.filePath(QStringLiteral("missing.wav")).toStdString();
    const std::string text = folder.filePath(QStringLiteral("notes.txt")).toStdString();
    QFile notes(QString::fromStdString(text));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no sound in here\n");
    notes.close();
    // The path appears twice in the first message: once from the runtime and once in the reason
    // SDL gives.
    const std::pair<std::string, std::string> cases[] = {
        {missing, "cannot load sound '" + missing + "': Couldn't open " + missing + "\n"},
        {text, "cannot load sound '" + text + "': Unrecognized audio format\n"},
    };
    for (const auto &[path, line] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MorvaneRuntime_LoadSfx(path.c_str()), 0) << path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    }
}

TEST_F(RuntimeSoundTest, BackgroundMusicPlaysWithItsVolumeAndStops) {
    MorvaneRuntime_SetBgmVolume(0.25f);
    MorvaneRuntime_PlayBGM(tonePath.toUtf8().constData(), true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    MorvaneRuntime_StopBGM();
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    testing::internal::CaptureStderr();
    MorvaneRuntime_PlayBGM(folder.filePath(QStringLiteral("missing.ogg")).toUtf8().constData(),
                           false);
    const std::string error = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix; the reason after it is left open, and the newline
    // count below keeps it to one line.
    EXPECT_EQ(error.rfind("cannot load music '" +
                              folder.filePath(QStringLiteral("missing.ogg")).toStdString() + "': ",
                          0),
              0u)
        << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(RuntimeSoundTest, WithoutASoundDeviceSoundsFailToLoadAndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process keeps the driver change away from other tests. It starts afresh and has
    // made no sound call yet, so the new name still takes effect. Reaching std::exit shows that
    // both calls returned, and the pattern expects one line from each, in order.
    EXPECT_EXIT(
        {
            qputenv("SDL_AUDIODRIVER", "no-such-driver");
            const long long sound = MorvaneRuntime_LoadSfx("tone.wav");
            MorvaneRuntime_PlayBGM("song.ogg", true);
            std::exit(sound == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        testing::ContainsRegex(
            "^cannot load sound 'tone.wav': [^\n]+\ncannot load music 'song.ogg': [^\n]+\n$"));
}
