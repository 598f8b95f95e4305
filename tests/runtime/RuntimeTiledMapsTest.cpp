/*
 * Checks the loading of Tiled maps from two sides: a compiled C program prints what it reads from
 * the fixture maps, and direct calls to the runtime load maps that the tests write themselves.
 * Each test works in its own temporary folder, where map files are written or copied before a
 * load. Successful loads are checked through handles, which are freed afterwards. Failed loads are
 * checked through the null or zero result together with the captured standard error, which must
 * hold one line for each failure.
 */
#include "RuntimeProgramBuild.h"

#include "MorvaneRuntime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace Morvane;

namespace {

// The macro has to expand to a string literal, because it is joined to "/maps" by literal
// concatenation.
const QString mapFixtures = QStringLiteral(MORVANE_FIXTURES_DIR "/maps");

// The order counts: the expected output is put together in this order and must match the order in
// which the C program prints the maps.
const QStringList mapForms = {
    QStringLiteral("map.json"),     QStringLiteral("map.tmx"),
    QStringLiteral("map-gzip.tmx"), QStringLiteral("map-base64.tmx"),
    QStringLiteral("map-csv.tmx"),  QStringLiteral("map-elements.tmx"),
};

// Only the file name differs between forms, so any other difference in what a form yields fails
// the comparison. The last tile, 2147483654, is above 2147483647, so a loader that kept tile
// numbers in a signed 32-bit value would not print it.
std::string expectedMapText(const std::string &fileName) {
    return fileName + ": 4x3\n"
                      "tiles 16x16\n"
                      "map orthogonal\n"
                      "layer Ground tilelayer\n"
                      "layer Spawns objectgroup\n"
                      "tile 2,1 = 7\n"
                      "last tile = 2147483654\n"
                      "object 1 player spawn at 24,40 visible\n"
                      "object 2 exit door at 56,8 hidden\n"
                      "player lives int = 3\n"
                      "map author string = Morvane\n"
                      "map gravity float = 9.5\n"
                      "map night bool = true\n"
                      "tileset terrain from 1 count 8\n"
                      "handle: 2 layers, tile 2,1 = 7\n"
                      "handle: player at 24.25,40\n"
                      "handle: solid = false\n"
                      "handle: depth = 2\n";
}

// Gives an empty array when the file cannot be read, so callers must check for that before they
// trust a result built from it.
QByteArray readFixture(const QString &name) {
    QFile file(mapFixtures + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RuntimeTiledMapsTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Replaces a file of the same name. ADD_FAILURE is used because the ASSERT macros return
    // without a value and so cannot stand in a function that returns one; the path is given back
    // even after a failure. The file closes when the function ends, so a loader called afterwards
    // finds all the bytes.
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    // Loads `path`; gives what the loader wrote on standard error, and whether it gave Null.
    static std::string loadReportingFailure(const QString &path, bool *loaded) {
        // Capturing must begin before the load and end right after it, or the message would go to
        // the real standard error and be missing from the result.
        testing::internal::CaptureStderr();
        TiledMap *map = MorvaneRuntime_LoadTiledMap(path.toLocal8Bit().constData());
        const std::string errors = testing::internal::GetCapturedStderr();
        *loaded = map != nullptr;
        // A map that loads against expectation is still released. The outcome is recorded first,
        // because the release call receives the address of the pointer.
        if (map != nullptr)
            MorvaneRuntime_FreeLoadedTiledMap(&map);
        return errors;
    }

    // Removed with its contents when the fixture object goes; GoogleTest makes a new object for
    // each test, so no files carry over.
    QTemporaryDir folder;
};

} // namespace

TEST_F(RuntimeTiledMapsTest, EveryFormOfTheFixtureMapGivesTheSameData) {
    // The expected text names maps by bare file name, so the forms are copied into the folder that
    // is later handed to the run.
    for (const QString &form : mapForms)
        ASSERT_TRUE(QFile::copy(mapFixtures + u'/' + form, folder.filePath(form)));
    const QString executable = folder.filePath(QStringLiteral("maps"));
    const QString failure = buildRuntimeProgram(
        QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/world/Maps.c"), executable);
    // An empty string from the build means success; otherwise it holds the reason, which is shown
    // here.
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const ProgramRun run = runHeadless(executable, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    std::string expected;
    for (const QString &form : mapForms)
        expected += expectedMapText(form.toStdString());
    EXPECT_EQ(run.standardOutput.toStdString(), expected + "missing map is Null\n");
    // An exact match also proves that none of the fixture maps caused a message.
    EXPECT_EQ(run.standardError.toStdString(),
              "cannot load map 'missing.json': No such file or directory\n");
}

TEST_F(RuntimeTiledMapsTest, ExternalTilesetsAreReadFromTheMapsFolder) {
    QByteArray map = readFixture(QStringLiteral("map.json"));
    const qsizetype start = map.indexOf("\"tilesets\"");
    const qsizetype end = map.indexOf("\"layers\"");
    // indexOf gives -1 when the key is absent, and a replace from there would not produce the
    // intended map.
    ASSERT_GT(start, 0);
    // Everything from "tilesets" up to "layers" is exchanged, so the new text must bring its own
    // trailing comma to keep the JSON valid.
    map.replace(start, end - start,
                "\"tilesets\": [{\"firstgid\": 1, \"source\": \"terrain.tsx\"},"
                " {\"firstgid\": 9, \"source\": \"items.tsj\"}],\n ");
    // The map sits one folder down with its tilesets beside it, so a loader that resolved the
    // sources against the working directory would not find them.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("level")));
    const QString path = write(QStringLiteral("level/map.json"), map);
    // One tileset is XML and the other JSON although the map is JSON: the form of a tileset does
    // not depend on that of its map. With 8 tiles numbered from 1, the second one starts at 9.
    write(QStringLiteral("level/terrain.tsx"),
          "<tileset name=\"terrain\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\"/>");
    write(QStringLiteral("level/items.tsj"),
          "{\"name\": \"items\", \"tilewidth\": 8, \"tileheight\": 8, \"tilecount\": 4,"
          " \"properties\": [{\"name\": \"kind\", \"type\": \"string\", \"value\": \"loot\"}]}");

    const long long handle = MorvaneRuntime_TiledLoadMap(path.toLocal8Bit().constData());
    // Zero means the load failed, and the calls below need a real handle.
    ASSERT_NE(handle, 0);
    ASSERT_EQ(MorvaneRuntime_TiledMapTilesetCount(handle), 2);
    EXPECT_STREQ(MorvaneRuntime_TiledTilesetName(handle, 0), "terrain");
    EXPECT_EQ(MorvaneRuntime_TiledTilesetTileCount(handle, 0), 8);
    EXPECT_STREQ(MorvaneRuntime_TiledTilesetName(handle, 1), "items");
    // The first number comes from the map's reference, since the tileset file does not contain
    // one.
    EXPECT_EQ(MorvaneRuntime_TiledTilesetFirstGid(handle, 1), 9);
    EXPECT_EQ(MorvaneRuntime_TiledTilesetTileWidth(handle, 1), 8);
    EXPECT_STREQ(MorvaneRuntime_TiledTilesetPropertyValue(handle, 1, 0), "loot");
    EXPECT_STREQ(MorvaneRuntime_TiledTilesetType(handle, 1), "tileset");
    MorvaneRuntime_TiledFreeMap(handle);
}

TEST_F(RuntimeTiledMapsTest, InfiniteLayersKeepTheirChunksInBothForms) {
    const QString json = write(
        QStringLiteral("infinite.json"),
        "{\"width\": 4, \"height\": 2, \"tilewidth\": 8, \"tileheight\": 8, \"infinite\": true,"
        " \"orientation\": \"orthogonal\", \"layers\": [{\"name\": \"Far\", \"type\": "
        "\"tilelayer\","
        " \"width\": 4, \"height\": 2, \"chunks\": ["
        " {\"x\": -2, \"y\": 0, \"width\": 2, \"height\": 2, \"data\": [1, 2, 3, 4]},"
        " {\"x\": 0, \"y\": 0, \"width\": 2, \"height\": 2, \"data\": [5, 6, 7, 8]}]}]}");
    // The declared 100000x100000 is far above the size at which a layer without chunks is refused
    // below, so that limit must not reject a layer stored in chunks.
    const QString xml =
        write(QStringLiteral("infinite.tmx"),
              "<map width=\"4\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" infinite=\"1\">"
              "<layer name=\"Far\" width=\"100000\" height=\"100000\"><data encoding=\"csv\">"
              "<chunk x=\"-2\" y=\"0\" width=\"2\" height=\"2\">1,2,3,4</chunk>"
              "<chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">5,6,7,8</chunk>"
              "</data></layer></map>");
    for (const QString &path : {json, xml}) {
        SCOPED_TRACE(path.toStdString());
        const long long handle = MorvaneRuntime_TiledLoadMap(path.toLocal8Bit().constData());
        ASSERT_NE(handle, 0);
        EXPECT_TRUE(MorvaneRuntime_TiledMapInfinite(handle));
        ASSERT_EQ(MorvaneRuntime_TiledLayerChunkCount(handle, 0), 2);
        EXPECT_EQ(MorvaneRuntime_TiledChunkX(handle, 0, 0), -2);
        EXPECT_EQ(MorvaneRuntime_TiledChunkWidth(handle, 0, 1), 2);
        // These coordinates count from the chunk's own corner: column 1, row 1 of a chunk 2 wide
        // is index 3, the tile 8.
        EXPECT_EQ(MorvaneRuntime_TiledChunkTileAt(handle, 0, 1, 1, 1), 8);
        // These coordinates belong to the layer. Chunk 0 starts at x = -2, so x = -1, y = 1 is its
        // column 1, row 1, index 3, the tile 4.
        EXPECT_EQ(MorvaneRuntime_TiledLayerTileAt(handle, 0, -1, 1), 4);
        EXPECT_EQ(MorvaneRuntime_TiledLayerTileAt(handle, 0, 1, 0), 6);
        // No chunk covers x = 5, and such a place reads as 0, not as an error.
        EXPECT_EQ(MorvaneRuntime_TiledLayerTileAt(handle, 0, 5, 0), 0);
        MorvaneRuntime_TiledFreeMap(handle);
    }
}

TEST_F(RuntimeTiledMapsTest, MalformedMapsGiveNullAndOneLineSayingWhy) {
    const QByteArray xml = readFixture(QStringLiteral("map-csv.tmx"));
    const QByteArray json = readFixture(QStringLiteral("map.json"));
    ASSERT_FALSE(xml.isEmpty());
    ASSERT_FALSE(json.isEmpty());
    // Takes its text by value, so the fixture bytes stay intact for the next case. When the
    // pattern is absent the text comes back unchanged, and the case then fails because the map
    // loads.
    const auto replaced = [](QByteArray text, const char *from, const char *to) {
        return text.replace(from, to);
    };
    // Each reason is the full text after the path. Taking "7," out of the 4x3 layer leaves 11 of
    // 12 numbers, while adding one exceeds 12. A size of 4096x4096, or 16777216 tiles, passes the
    // size check and fails later on its data; 4097x4096 is refused for its size even though its
    // data element is empty, so the size is checked first.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty.json", "", "the file is no map in JSON or XML form"},
        {"text.json", "hello", "the file is no map in JSON or XML form"},
        {"broken.json", "{\"width\": 4,", "the file is not valid JSON"},
        {"array.json", "[1, 2]", "the file is no map in JSON or XML form"},
        {"width.json", replaced(json, "\"width\": 4,", "\"width\": \"four\","),
         "'width' is not a number"},
        {"size.json", replaced(json, "\"height\": 3", "\"height\": -3"),
         "a tile layer has an invalid size 4x-3"},
        {"short.json", replaced(json, "7,", ""), "layer data holds 11 tiles, not 12"},
        {"tile.json", replaced(json, "7,", "-7,"),
         "layer data holds something other than a tile number"},
        {"root.tmx", "<tileset/>", "the file holds no 'map' element"},
        {"csv.tmx", replaced(xml, "3,4,7,3", "3,4,x,3"),
         "layer data is not a list of tile numbers"},
        {"long.tmx", replaced(xml, "3,4,7,3", "3,4,7,3,9"), "layer data holds more than 12 tiles"},
        {"base64.tmx",
         "<map width=\"1\" height=\"1\"><layer name=\"a\" width=\"1\" height=\"1\">"
         "<data encoding=\"base64\">AQAA!A==</data></layer></map>",
         "layer data is not valid base64"},
        {"zlib.tmx",
         "<map width=\"1\" height=\"1\"><layer name=\"a\" width=\"1\" height=\"1\">"
         "<data encoding=\"base64\" compression=\"zlib\">AQAAAA==</data></layer></map>",
         "compressed layer data is damaged"},
        {"zstd.tmx",
         "<map width=\"1\" height=\"1\"><layer name=\"a\" width=\"1\" height=\"1\">"
         "<data encoding=\"base64\" compression=\"zstd\">AQAAAA==</data></layer></map>",
         "layer data compression 'zstd' is not supported"},
        {"huge.tmx",
         "<map><layer name=\"a\" width=\"4096\" height=\"4096\">"
         "<data encoding=\"base64\" compression=\"zlib\">eJxjZGBgAAAADgAD</data></layer></map>",
         "compressed layer data is too short for 16777216 tiles"},
        {"hugecsv.tmx",
         "<map><layer name=\"a\" width=\"4096\" height=\"4096\">"
         "<data encoding=\"csv\">1</data></layer></map>",
         "layer data holds 1 tiles, not 16777216"},
        {"toolarge.tmx",
         "<map><layer name=\"a\" width=\"4097\" height=\"4096\"><data/></layer></map>",
         "a tile layer has an invalid size 4097x4096"},
        {"tileset.tmx", "<map><tileset firstgid=\"1\" source=\"none.tsx\"/></map>",
         "No such file or directory"},
        {"nodata.tmx", "<map><layer name=\"a\" width=\"1\" height=\"1\"/></map>",
         "a tile layer has no data"},
    };
    for (const auto &testCase : cases) {
        const QString path = write(QLatin1StringView(testCase.name), testCase.bytes);
        // Starts as true so that the expectation below holds only if the helper really reported a
        // failure.
        bool loaded = true;
        const std::string errors = loadReportingFailure(path, &loaded);
        EXPECT_FALSE(loaded) << testCase.name;
        // Comparing the whole text rules out a second message. For tileset.tmx the line names the
        // map, although the file that does not exist is the tileset.
        EXPECT_EQ(errors, "cannot load map '" + path.toStdString() + "': " + testCase.reason + "\n")
            << testCase.name;
    }
    bool loaded = true;
    EXPECT_EQ(loadReportingFailure(folder.path(), &loaded),
              "cannot load map '" + folder.path().toStdString() + "': not a file\n");
    EXPECT_FALSE(loaded);
    testing::internal::CaptureStderr();
    // The handle function gives 0 where the pointer function gives null, with the same kind of
    // line.
    EXPECT_EQ(MorvaneRuntime_TiledLoadMap("missing.tmx"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot load map 'missing.tmx': No such file or directory\n");
}

// Every cut of every form, and many copies with bytes overwritten: each gives a map or Null with
// one line, never a crash. Standard error is read once per form: a line for each Null.
TEST_F(RuntimeTiledMapsTest, TruncatedAndCorruptedMapsNeverCrashTheLoader) {
    // A fixed seed makes each run produce the same corruptions, so a failure can be repeated. The
    // generator carries on from form to form, so changing the list of forms changes the bytes of
    // later ones.
    std::mt19937 random(12);
    for (const QString &form : mapForms) {
        // Without the trim, a cut that lost only trailing white space would leave a complete map
        // and break the expectation that every cut gives null.
        const QByteArray whole = readFixture(form).trimmed();
        ASSERT_FALSE(whole.isEmpty()) << form.toStdString();
        const QString path = folder.filePath(form);
        const QByteArray pathBytes = path.toLocal8Bit();
        long long nulls = 0;
        testing::internal::CaptureStderr();
        // Runs from an empty file to one byte short of the whole.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            write(form, whole.left(length));
            TiledMap *map = MorvaneRuntime_LoadTiledMap(pathBytes.constData());
            EXPECT_EQ(map, nullptr) << form.toStdString() << " cut at " << length;
            nulls += map == nullptr ? 1 : 0;
        }
        for (int copy = 0; copy < 300; ++copy) {
            QByteArray corrupted = whole;
            // The remainder is 0 to 3, so each copy gets one to four overwrites. Each copy starts
            // from the intact bytes, so damage does not add up.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int change = 0; change < changes; ++change)
                corrupted[static_cast<qsizetype>(random() % corrupted.size())] =
                    static_cast<char>(random() % 256);
            write(form, corrupted);
            // No particular outcome is expected here: a byte changed inside a name, for example,
            // can leave a valid map.
            TiledMap *map = MorvaneRuntime_LoadTiledMap(pathBytes.constData());
            nulls += map == nullptr ? 1 : 0;
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        // Equal counts mean that every failure wrote one line and every successful load wrote
        // nothing.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), nulls) << form.toStdString();
        const std::string prefix = "cannot load map '" + path.toStdString() + "': ";
        // Each step moves to the character after the next newline; the final newline takes start
        // to errors.size(), which ends the loop.
        for (size_t start = 0; start < errors.size(); start = errors.find('\n', start) + 1)
            EXPECT_EQ(errors.compare(start, prefix.size(), prefix), 0)
                << errors.substr(start, errors.find('\n', start) - start);
    }
}
