/* Tile maps in the JSON and XML forms of the common tile-map editor: loading into the map types
   of generated code, and the handle-based access over the same data. Part of
   MorvaneRuntime.Linux.c. */

#include <setjmp.h>

enum {
    MAX_MAP_FILE_BYTES = 64 * 1024 * 1024,
    MAX_LAYER_TILES = 16 * 1024 * 1024,
    MAX_MAP_DEPTH = 64,
};

/* A piece of an infinite layer. */
typedef struct MapChunk {
    long long x;
    long long y;
    long long width;
    long long height;
    long long *tiles;
} MapChunk;

/* What the handle-based access needs beyond the map types: chunks and exact object boxes. */
typedef struct LayerDetails {
    MapChunk *chunks;
    long long chunkCount;
    double *objectBoxes; /* x, y, width, height of each object */
} LayerDetails;

typedef struct MapData {
    TiledMap *map;
    LayerDetails *layers;
} MapData;

/* A growing array of collected pointers. */
typedef struct PointerList {
    void **items;
    long long count;
    long long capacity;
} PointerList;

typedef struct MapLoader {
    jmp_buf failure;
    char reason[512];
    const char *path;
    const char *folder; /* of the map file: external tilesets are found from there */
    int depth;
    /* Parsed documents, freed however loading ends. */
    cJSON *json[2];
    xmlDoc *xml[2];
    int documentCount;
    PointerList layers;
    PointerList layerDetails;
} MapLoader;

__attribute__((format(printf, 2, 3))) _Noreturn static void failMap(MapLoader *loader,
                                                                    const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(loader->reason, sizeof loader->reason, format, arguments);
    va_end(arguments);
    /* The reason goes on one line, whatever the libraries' messages hold. */
    size_t length = strlen(loader->reason);
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)loader->reason[i] < ' ')
            loader->reason[i] = ' ';
    while (length > 0 && loader->reason[length - 1] == ' ')
        loader->reason[--length] = '\0';
    longjmp(loader->failure, 1);
}

static void appendPointer(PointerList *list, void *item) {
    if (list->count == list->capacity) {
        long long capacity = list->capacity > 0 ? list->capacity * 2 : 8;
        void **items = allocateZeroed((size_t)capacity * sizeof *items);
        if (list->count > 0)
            memcpy(items, list->items, (size_t)list->count * sizeof *items);
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = item;
}

static long long checkedTileCount(MapLoader *loader, const char *what, long long width,
                                  long long height) {
    if (width < 0 || height < 0 || (height > 0 && width > MAX_LAYER_TILES / height))
        failMap(loader, "%s has an invalid size %lldx%lld", what, width, height);
    return width * height;
}

/* ---- Reading the file ---- */

static void *allocateAtomic(size_t size) {
    void *storage = GC_MALLOC_ATOMIC(size > 0 ? size : 1);
    if (storage == NULL)
        reportRuntimeErrorHere("out of memory");
    return storage;
}

static char *readMapFile(MapLoader *loader, const char *path, size_t *size) {
    FILE *file = fopen(path, "rb");
    if (file == NULL)
        failMap(loader, "%s", strerror(errno));
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        fclose(file);
        failMap(loader, "not a file");
    }
    if (status.st_size > MAX_MAP_FILE_BYTES) {
        fclose(file);
        failMap(loader, "the file is larger than %d bytes", MAX_MAP_FILE_BYTES);
    }
    char *bytes = allocateAtomic((size_t)status.st_size + 1);
    *size = fread(bytes, 1, (size_t)status.st_size, file);
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        failMap(loader, "the file cannot be read");
    bytes[*size] = '\0';
    return bytes;
}

static char firstSignificantByte(const char *bytes, size_t size) {
    size_t i = 0;
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        i = 3;
    while (i < size &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < size ? bytes[i] : '\0';
}

/* ---- Layer data: CSV, base64 and compressed base64 ---- */

static int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

static unsigned char *decodeBase64(MapLoader *loader, const char *text, size_t *size) {
    size_t length = strlen(text);
    unsigned char *bytes = allocateAtomic(length / 4 * 3 + 3);
    size_t count = 0;
    unsigned int bits = 0;
    int bitCount = 0;
    bool padded = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int value = base64Value(c);
        if (value < 0 || padded)
            failMap(loader, "layer data is not valid base64");
        bits = (bits << 6) | (unsigned int)value;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes[count++] = (unsigned char)(bits >> bitCount);
        }
    }
    *size = count;
    return bytes;
}

/* Inflates zlib or gzip data to exactly `expected` bytes. */
static unsigned char *inflateExactly(MapLoader *loader, const unsigned char *input, size_t size,
                                     size_t expected) {
    unsigned char *output = allocateAtomic(expected + 1);
    z_stream stream = {0};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        failMap(loader, "cannot start inflating layer data");
    stream.next_in = (Bytef *)input;
    stream.avail_in = (uInt)size;
    stream.next_out = output;
    stream.avail_out = (uInt)(expected + 1);
    int status = inflate(&stream, Z_FINISH);
    size_t produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        failMap(loader, "compressed layer data is damaged");
    if (produced != expected)
        failMap(loader, "compressed layer data holds %zu bytes, not %zu", produced, expected);
    return output;
}

/* Checks the list and, when `tiles` is not null, stores it there. */
static void decodeCsv(MapLoader *loader, const char *text, long long *tiles, long long expected) {
    long long count = 0;
    const char *position = text;
    for (;;) {
        while (*position == ' ' || *position == '\t' || *position == '\r' || *position == '\n')
            ++position;
        if (*position == '\0')
            break;
        if (*position < '0' || *position > '9')
            failMap(loader, "layer data is not a list of tile numbers");
        char *end;
        errno = 0;
        unsigned long long value = strtoull(position, &end, 10);
        if (errno != 0 || value > 0xFFFFFFFFull)
            failMap(loader, "layer data holds a tile number out of range");
        if (count == expected)
            failMap(loader, "layer data holds more than %lld tiles", expected);
        if (tiles != NULL)
            tiles[count] = (long long)value;
        ++count;
        position = end;
        while (*position == ' ' || *position == '\t' || *position == '\r' || *position == '\n')
            ++position;
        if (*position == ',')
            ++position;
        else if (*position != '\0')
            failMap(loader, "layer data is not a list of tile numbers");
    }
    if (count != expected)
        failMap(loader, "layer data holds %lld tiles, not %lld", count, expected);
}

static long long *allocateTiles(long long count) {
    return allocateAtomic((size_t)count * sizeof(long long));
}

/* Tiles are stored only once the data is known to hold them, so a map cannot make the loader
   reserve more than its data fills. */
static long long *decodeTileText(MapLoader *loader, const char *text, const char *encoding,
                                 const char *compression, long long expected) {
    if (strcmp(encoding, "csv") == 0) {
        if (compression[0] != '\0')
            failMap(loader, "CSV layer data cannot be compressed");
        decodeCsv(loader, text, NULL, expected);
        long long *tiles = allocateTiles(expected);
        decodeCsv(loader, text, tiles, expected);
        return tiles;
    }
    if (strcmp(encoding, "base64") != 0)
        failMap(loader, "layer data encoding '%s' is not supported", encoding);
    size_t size;
    const unsigned char *bytes = decodeBase64(loader, text, &size);
    size_t expectedBytes = (size_t)expected * 4;
    if (strcmp(compression, "zlib") == 0 || strcmp(compression, "gzip") == 0) {
        /* Deflate shrinks data at most about 1032 times. */
        if (expectedBytes / 1032 > size + 64)
            failMap(loader, "compressed layer data is too short for %lld tiles", expected);
        bytes = inflateExactly(loader, bytes, size, expectedBytes);
    } else if (compression[0] != '\0') {
        failMap(loader, "layer data compression '%s' is not supported", compression);
    } else if (size != expectedBytes) {
        failMap(loader, "layer data holds %zu bytes, not %zu", size, expectedBytes);
    }
    long long *tiles = allocateTiles(expected);
    for (long long i = 0; i < expected; ++i) {
        const unsigned char *b = bytes + i * 4;
        tiles[i] = (long long)((unsigned long)b[0] | (unsigned long)b[1] << 8 |
                               (unsigned long)b[2] << 16 | (unsigned long)b[3] << 24);
    }
    return tiles;
}

/* ---- Building the map types ---- */

static TiledProperty *newProperty(const char *name, const char *type, const char *value) {
    TiledProperty *property = allocateZeroed(sizeof *property);
    property->Name = name;
    property->Type = type[0] != '\0' ? type : "string";
    property->Value = value;
    return property;
}

static void finishProperties(PointerList *list, TiledProperty ***properties, long long *length,
                             long long *count) {
    *properties = (TiledProperty **)list->items;
    *length = list->count;
    *count = list->count;
}

static LayerDetails *addLayer(MapLoader *loader, TiledLayer *layer) {
    LayerDetails *details = allocateZeroed(sizeof *details);
    appendPointer(&loader->layers, layer);
    appendPointer(&loader->layerDetails, details);
    return details;
}

static MapData *finishMap(MapLoader *loader, TiledMap *map) {
    map->Layers = (TiledLayer **)loader->layers.items;
    map->__morvane_len_Layers = loader->layers.count;
    map->LayerCount = loader->layers.count;
    MapData *data = allocateZeroed(sizeof *data);
    data->map = map;
    data->layers = allocateZeroed((size_t)(loader->layers.count > 0 ? loader->layers.count : 1) *
                                  sizeof *data->layers);
    for (long long i = 0; i < loader->layers.count; ++i)
        data->layers[i] = *(LayerDetails *)loader->layerDetails.items[i];
    return data;
}

static TiledMap *newMap(void) {
    TiledMap *map = allocateZeroed(sizeof *map);
    map->Type = "map";
    map->Orientation = "";
    return map;
}

static void enterNested(MapLoader *loader) {
    if (++loader->depth > MAX_MAP_DEPTH)
        failMap(loader, "layer groups are nested too deeply");
}

/* ---- The JSON form ---- */

static const cJSON *jsonMember(const cJSON *object, const char *name) {
    return cJSON_GetObjectItemCaseSensitive(object, name);
}

static double jsonNumber(MapLoader *loader, const cJSON *object, const char *name, double missing) {
    const cJSON *item = jsonMember(object, name);
    if (item == NULL || cJSON_IsNull(item))
        return missing;
    if (!cJSON_IsNumber(item) || !isfinite(item->valuedouble))
        failMap(loader, "'%s' is not a number", name);
    return item->valuedouble;
}

static long long jsonInteger(MapLoader *loader, const cJSON *object, const char *name) {
    double value = jsonNumber(loader, object, name, 0.0);
    if (value != floor(value) || fabs(value) > 9007199254740992.0)
        failMap(loader, "'%s' is not a whole number", name);
    return (long long)value;
}

static const char *jsonText(MapLoader *loader, const cJSON *object, const char *name) {
    const cJSON *item = jsonMember(object, name);
    if (item == NULL || cJSON_IsNull(item))
        return "";
    if (!cJSON_IsString(item))
        failMap(loader, "'%s' is not a string", name);
    return copyText(item->valuestring, strlen(item->valuestring));
}

static bool jsonBoolean(MapLoader *loader, const cJSON *object, const char *name, bool missing) {
    const cJSON *item = jsonMember(object, name);
    if (item == NULL || cJSON_IsNull(item))
        return missing;
    if (!cJSON_IsBool(item))
        failMap(loader, "'%s' is not true or false", name);
    return cJSON_IsTrue(item);
}

/* An absent member reads as an empty array. */
static const cJSON *jsonArray(MapLoader *loader, const cJSON *object, const char *name) {
    const cJSON *item = jsonMember(object, name);
    if (item != NULL && !cJSON_IsArray(item) && !cJSON_IsNull(item))
        failMap(loader, "'%s' is not an array", name);
    return cJSON_IsArray(item) ? item : NULL;
}

static const char *jsonValueText(const cJSON *value) {
    if (cJSON_IsString(value))
        return copyText(value->valuestring, strlen(value->valuestring));
    if (cJSON_IsBool(value))
        return cJSON_IsTrue(value) ? "true" : "false";
    if (cJSON_IsNumber(value))
        return MorvaneRuntime_Str(value->valuedouble);
    return "";
}

static void readJsonProperties(MapLoader *loader, const cJSON *owner, TiledProperty ***properties,
                               long long *length, long long *count) {
    PointerList list = {0};
    const cJSON *item;
    cJSON_ArrayForEach(item, jsonArray(loader, owner, "properties")) {
        if (!cJSON_IsObject(item))
            failMap(loader, "a property is not an object");
        appendPointer(&list,
                      newProperty(jsonText(loader, item, "name"), jsonText(loader, item, "type"),
                                  jsonValueText(jsonMember(item, "value"))));
    }
    finishProperties(&list, properties, length, count);
}

static long long *readJsonTileArray(MapLoader *loader, const cJSON *data, long long expected) {
    if (cJSON_GetArraySize(data) != expected)
        failMap(loader, "layer data holds %d tiles, not %lld", cJSON_GetArraySize(data), expected);
    long long *tiles = allocateTiles(expected);
    long long i = 0;
    const cJSON *item;
    cJSON_ArrayForEach(item, data) {
        if (!cJSON_IsNumber(item) || !(item->valuedouble >= 0.0) ||
            item->valuedouble > 4294967295.0 || item->valuedouble != floor(item->valuedouble))
            failMap(loader, "layer data holds something other than a tile number");
        tiles[i++] = (long long)item->valuedouble;
    }
    return tiles;
}

/* Data of a layer or chunk: an array of numbers, or base64 text as `owner` says. */
static long long *readJsonTiles(MapLoader *loader, const cJSON *layer, const cJSON *owner,
                                long long expected) {
    const cJSON *data = jsonMember(owner, "data");
    if (cJSON_IsArray(data))
        return readJsonTileArray(loader, data, expected);
    if (!cJSON_IsString(data))
        failMap(loader, "a tile layer has no data");
    return decodeTileText(loader, data->valuestring, jsonText(loader, layer, "encoding"),
                          jsonText(loader, layer, "compression"), expected);
}

static void readJsonChunks(MapLoader *loader, const cJSON *layer, LayerDetails *details) {
    const cJSON *chunks = jsonArray(loader, layer, "chunks");
    details->chunkCount = cJSON_GetArraySize(chunks);
    details->chunks = allocateZeroed((size_t)(details->chunkCount + 1) * sizeof(MapChunk));
    long long i = 0;
    const cJSON *item;
    cJSON_ArrayForEach(item, chunks) {
        MapChunk *chunk = &details->chunks[i++];
        chunk->x = jsonInteger(loader, item, "x");
        chunk->y = jsonInteger(loader, item, "y");
        chunk->width = jsonInteger(loader, item, "width");
        chunk->height = jsonInteger(loader, item, "height");
        chunk->tiles = readJsonTiles(
            loader, layer, item, checkedTileCount(loader, "a chunk", chunk->width, chunk->height));
    }
}

static void readJsonObjects(MapLoader *loader, const cJSON *layerObject, TiledLayer *layer,
                            LayerDetails *details) {
    const cJSON *objects = jsonArray(loader, layerObject, "objects");
    long long count = cJSON_GetArraySize(objects);
    layer->Objects = allocateZeroed((size_t)(count + 1) * sizeof *layer->Objects);
    layer->__morvane_len_Objects = count;
    layer->ObjectCount = count;
    details->objectBoxes = allocateAtomic((size_t)(count + 1) * 4 * sizeof(double));
    long long i = 0;
    const cJSON *item;
    cJSON_ArrayForEach(item, objects) {
        if (!cJSON_IsObject(item))
            failMap(loader, "an object is not an object");
        TiledObject *object = allocateZeroed(sizeof *object);
        object->Id = jsonInteger(loader, item, "id");
        object->Visible = jsonBoolean(loader, item, "visible", true);
        object->Name = jsonText(loader, item, "name");
        object->Type = jsonMember(item, "class") != NULL ? jsonText(loader, item, "class")
                                                         : jsonText(loader, item, "type");
        double *box = &details->objectBoxes[i * 4];
        box[0] = jsonNumber(loader, item, "x", 0.0);
        box[1] = jsonNumber(loader, item, "y", 0.0);
        box[2] = jsonNumber(loader, item, "width", 0.0);
        box[3] = jsonNumber(loader, item, "height", 0.0);
        object->X = clampToInteger(round(box[0]));
        object->Y = clampToInteger(round(box[1]));
        object->Width = clampToInteger(round(box[2]));
        object->Height = clampToInteger(round(box[3]));
        readJsonProperties(loader, item, &object->Properties, &object->__morvane_len_Properties,
                           &object->PropertyCount);
        layer->Objects[i++] = object;
    }
}

/* Layers of groups join the list in their order; groups themselves hold no data. */
static void readJsonLayers(MapLoader *loader, const cJSON *owner) {
    enterNested(loader);
    const cJSON *item;
    cJSON_ArrayForEach(item, jsonArray(loader, owner, "layers")) {
        if (!cJSON_IsObject(item))
            failMap(loader, "a layer is not an object");
        const char *type = jsonText(loader, item, "type");
        if (strcmp(type, "group") == 0) {
            readJsonLayers(loader, item);
            continue;
        }
        TiledLayer *layer = allocateZeroed(sizeof *layer);
        LayerDetails *details = addLayer(loader, layer);
        layer->Name = jsonText(loader, item, "name");
        layer->Type = type;
        layer->Width = jsonInteger(loader, item, "width");
        layer->Height = jsonInteger(loader, item, "height");
        if (strcmp(type, "tilelayer") == 0) {
            /* An infinite layer's size only bounds its chunks. */
            if (jsonMember(item, "chunks") != NULL) {
                readJsonChunks(loader, item, details);
            } else {
                long long count =
                    checkedTileCount(loader, "a tile layer", layer->Width, layer->Height);
                layer->Tiles = readJsonTiles(loader, item, item, count);
                layer->__morvane_len_Tiles = count;
                layer->TileCount = count;
            }
        } else if (strcmp(type, "objectgroup") == 0) {
            readJsonObjects(loader, item, layer, details);
        }
        readJsonProperties(loader, item, &layer->Properties, &layer->__morvane_len_Properties,
                           &layer->PropertyCount);
    }
    --loader->depth;
}

static const char *joinMapPath(const char *folder, const char *relative) {
    if (relative[0] == '/' || folder[0] == '\0')
        return relative;
    return MorvaneRuntime_PathCombine(folder, relative);
}

static void readXmlTilesetElement(MapLoader *loader, xmlNode *element, TiledTileset *tileset);
static void releaseLastDocument(MapLoader *loader);
static xmlDoc *parseXml(MapLoader *loader, const char *bytes, size_t size);
static xmlNode *requireXmlRoot(MapLoader *loader, xmlDoc *document, const char *name);

static void readJsonTilesetObject(MapLoader *loader, const cJSON *item, TiledTileset *tileset) {
    tileset->Name = jsonText(loader, item, "name");
    tileset->TileCount = jsonInteger(loader, item, "tilecount");
    tileset->TileWidth = jsonInteger(loader, item, "tilewidth");
    tileset->TileHeight = jsonInteger(loader, item, "tileheight");
    readJsonProperties(loader, item, &tileset->Properties, &tileset->__morvane_len_Properties,
                       &tileset->PropertyCount);
}

static cJSON *parseJson(MapLoader *loader, const char *bytes, size_t size) {
    cJSON *root = cJSON_ParseWithLength(bytes, size);
    if (root == NULL)
        failMap(loader, "the file is not valid JSON");
    loader->json[loader->documentCount++] = root;
    if (!cJSON_IsObject(root))
        failMap(loader, "the file holds no JSON object");
    return root;
}

/* A tileset kept in its own file, in either form, found from the map's folder. */
static void readExternalTileset(MapLoader *loader, const char *source, TiledTileset *tileset) {
    size_t size;
    char *bytes = readMapFile(loader, joinMapPath(loader->folder, source), &size);
    if (firstSignificantByte(bytes, size) == '{')
        readJsonTilesetObject(loader, parseJson(loader, bytes, size), tileset);
    else
        readXmlTilesetElement(
            loader, requireXmlRoot(loader, parseXml(loader, bytes, size), "tileset"), tileset);
    releaseLastDocument(loader);
}

static void readJsonTilesets(MapLoader *loader, const cJSON *root, TiledMap *map) {
    PointerList list = {0};
    const cJSON *item;
    cJSON_ArrayForEach(item, jsonArray(loader, root, "tilesets")) {
        if (!cJSON_IsObject(item))
            failMap(loader, "a tileset is not an object");
        TiledTileset *tileset = allocateZeroed(sizeof *tileset);
        tileset->Type = "tileset";
        tileset->FirstGid = jsonInteger(loader, item, "firstgid");
        const char *source = jsonText(loader, item, "source");
        if (source[0] != '\0')
            readExternalTileset(loader, source, tileset);
        else
            readJsonTilesetObject(loader, item, tileset);
        appendPointer(&list, tileset);
    }
    map->Tilesets = (TiledTileset **)list.items;
    map->__morvane_len_Tilesets = list.count;
    map->TilesetCount = list.count;
}

static MapData *readJsonMap(MapLoader *loader, const char *bytes, size_t size) {
    cJSON *root = parseJson(loader, bytes, size);
    TiledMap *map = newMap();
    map->Width = jsonInteger(loader, root, "width");
    map->Height = jsonInteger(loader, root, "height");
    map->TileWidth = jsonInteger(loader, root, "tilewidth");
    map->TileHeight = jsonInteger(loader, root, "tileheight");
    const char *type = jsonText(loader, root, "type");
    if (type[0] != '\0')
        map->Type = type;
    map->Orientation = jsonText(loader, root, "orientation");
    map->Infinite = jsonBoolean(loader, root, "infinite", false);
    readJsonTilesets(loader, root, map);
    readJsonLayers(loader, root);
    readJsonProperties(loader, root, &map->Properties, &map->__morvane_len_Properties,
                       &map->PropertyCount);
    return finishMap(loader, map);
}

/* ---- The XML form ---- */

static bool isElement(const xmlNode *node, const char *name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, (const xmlChar *)name) == 0;
}

static const char *attributeText(const xmlNode *node, const char *name) {
    xmlChar *value = xmlGetProp(node, (const xmlChar *)name);
    if (value == NULL)
        return NULL;
    const char *text = copyText((const char *)value, strlen((const char *)value));
    xmlFree(value);
    return text;
}

static const char *attributeOrEmpty(const xmlNode *node, const char *name) {
    return textOrEmpty(attributeText(node, name));
}

static double attributeNumber(MapLoader *loader, const xmlNode *node, const char *name) {
    const char *text = attributeText(node, name);
    if (text == NULL)
        return 0.0;
    char *end;
    double value = strtod(text, &end);
    if (end == text || *end != '\0' || !isfinite(value))
        failMap(loader, "'%s' is not a number", name);
    return value;
}

static long long attributeInteger(MapLoader *loader, const xmlNode *node, const char *name) {
    const char *text = attributeText(node, name);
    if (text == NULL)
        return 0;
    char *end;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0)
        failMap(loader, "'%s' is not a whole number", name);
    return value;
}

static const char *elementText(const xmlNode *node) {
    xmlChar *content = xmlNodeGetContent(node);
    if (content == NULL)
        return "";
    const char *text = copyText((const char *)content, strlen((const char *)content));
    xmlFree(content);
    return text;
}

static void readXmlProperties(const xmlNode *owner, TiledProperty ***properties, long long *length,
                              long long *count) {
    PointerList list = {0};
    for (const xmlNode *group = owner->children; group != NULL; group = group->next) {
        if (!isElement(group, "properties"))
            continue;
        for (const xmlNode *node = group->children; node != NULL; node = node->next) {
            if (!isElement(node, "property"))
                continue;
            const char *value = attributeText(node, "value");
            appendPointer(&list, newProperty(attributeOrEmpty(node, "name"),
                                             attributeOrEmpty(node, "type"),
                                             value != NULL ? value : elementText(node)));
        }
    }
    finishProperties(&list, properties, length, count);
}

/* Data of a layer or chunk: encoded text, or one tile element per tile. */
static long long *readXmlTiles(MapLoader *loader, const xmlNode *data, const xmlNode *owner,
                               long long expected) {
    const char *encoding = attributeOrEmpty(data, "encoding");
    if (encoding[0] != '\0')
        return decodeTileText(loader, elementText(owner), encoding,
                              attributeOrEmpty(data, "compression"), expected);
    long long count = 0;
    for (const xmlNode *node = owner->children; node != NULL; node = node->next)
        count += isElement(node, "tile") ? 1 : 0;
    if (count > expected)
        failMap(loader, "layer data holds more than %lld tiles", expected);
    if (count != expected)
        failMap(loader, "layer data holds %lld tiles, not %lld", count, expected);
    long long *tiles = allocateTiles(expected);
    long long i = 0;
    for (const xmlNode *node = owner->children; node != NULL; node = node->next) {
        if (!isElement(node, "tile"))
            continue;
        long long gid = attributeInteger(loader, node, "gid");
        if (gid < 0 || gid > 0xFFFFFFFFll)
            failMap(loader, "layer data holds a tile number out of range");
        tiles[i++] = gid;
    }
    return tiles;
}

static const xmlNode *firstChildElement(const xmlNode *owner, const char *name) {
    for (const xmlNode *node = owner->children; node != NULL; node = node->next)
        if (isElement(node, name))
            return node;
    return NULL;
}

static void readXmlTileData(MapLoader *loader, const xmlNode *element, TiledLayer *layer,
                            LayerDetails *details) {
    const xmlNode *data = firstChildElement(element, "data");
    if (data == NULL)
        failMap(loader, "a tile layer has no data");
    if (firstChildElement(data, "chunk") == NULL) {
        long long count = checkedTileCount(loader, "a tile layer", layer->Width, layer->Height);
        layer->Tiles = readXmlTiles(loader, data, data, count);
        layer->__morvane_len_Tiles = count;
        layer->TileCount = count;
        return;
    }
    PointerList chunks = {0};
    for (const xmlNode *node = data->children; node != NULL; node = node->next) {
        if (!isElement(node, "chunk"))
            continue;
        MapChunk *chunk = allocateZeroed(sizeof *chunk);
        chunk->x = attributeInteger(loader, node, "x");
        chunk->y = attributeInteger(loader, node, "y");
        chunk->width = attributeInteger(loader, node, "width");
        chunk->height = attributeInteger(loader, node, "height");
        chunk->tiles = readXmlTiles(
            loader, data, node, checkedTileCount(loader, "a chunk", chunk->width, chunk->height));
        appendPointer(&chunks, chunk);
    }
    details->chunkCount = chunks.count;
    details->chunks = allocateZeroed((size_t)(chunks.count + 1) * sizeof(MapChunk));
    for (long long i = 0; i < chunks.count; ++i)
        details->chunks[i] = *(MapChunk *)chunks.items[i];
}

static void readXmlObjects(MapLoader *loader, const xmlNode *element, TiledLayer *layer,
                           LayerDetails *details) {
    PointerList objects = {0};
    PointerList boxes = {0};
    for (const xmlNode *node = element->children; node != NULL; node = node->next) {
        if (!isElement(node, "object"))
            continue;
        TiledObject *object = allocateZeroed(sizeof *object);
        object->Id = attributeInteger(loader, node, "id");
        const char *visible = attributeText(node, "visible");
        object->Visible = visible == NULL || strcmp(visible, "0") != 0;
        object->Name = attributeOrEmpty(node, "name");
        const char *type = attributeText(node, "class");
        object->Type = type != NULL ? type : attributeOrEmpty(node, "type");
        double *box = allocateAtomic(4 * sizeof(double));
        box[0] = attributeNumber(loader, node, "x");
        box[1] = attributeNumber(loader, node, "y");
        box[2] = attributeNumber(loader, node, "width");
        box[3] = attributeNumber(loader, node, "height");
        object->X = clampToInteger(round(box[0]));
        object->Y = clampToInteger(round(box[1]));
        object->Width = clampToInteger(round(box[2]));
        object->Height = clampToInteger(round(box[3]));
        readXmlProperties(node, &object->Properties, &object->__morvane_len_Properties,
                          &object->PropertyCount);
        appendPointer(&objects, object);
        appendPointer(&boxes, box);
    }
    layer->Objects = (TiledObject **)objects.items;
    layer->__morvane_len_Objects = objects.count;
    layer->ObjectCount = objects.count;
    details->objectBoxes = allocateAtomic((size_t)(objects.count + 1) * 4 * sizeof(double));
    for (long long i = 0; i < objects.count; ++i)
        memcpy(&details->objectBoxes[i * 4], boxes.items[i], 4 * sizeof(double));
}

static const char *xmlLayerType(const xmlNode *node) {
    if (isElement(node, "layer"))
        return "tilelayer";
    if (isElement(node, "objectgroup"))
        return "objectgroup";
    if (isElement(node, "imagelayer"))
        return "imagelayer";
    return NULL;
}

static void readXmlLayers(MapLoader *loader, const xmlNode *owner) {
    enterNested(loader);
    for (const xmlNode *node = owner->children; node != NULL; node = node->next) {
        if (isElement(node, "group")) {
            readXmlLayers(loader, node);
            continue;
        }
        const char *type = xmlLayerType(node);
        if (type == NULL)
            continue;
        TiledLayer *layer = allocateZeroed(sizeof *layer);
        LayerDetails *details = addLayer(loader, layer);
        layer->Name = attributeOrEmpty(node, "name");
        layer->Type = type;
        layer->Width = attributeInteger(loader, node, "width");
        layer->Height = attributeInteger(loader, node, "height");
        if (strcmp(type, "tilelayer") == 0)
            readXmlTileData(loader, node, layer, details);
        else if (strcmp(type, "objectgroup") == 0)
            readXmlObjects(loader, node, layer, details);
        readXmlProperties(node, &layer->Properties, &layer->__morvane_len_Properties,
                          &layer->PropertyCount);
    }
    --loader->depth;
}

/* Entities are not substituted and nothing is fetched: a map names no other resource that way. */
static xmlDoc *parseXml(MapLoader *loader, const char *bytes, size_t size) {
    if (size > INT_MAX)
        failMap(loader, "the file is too large");
    xmlDoc *document = xmlReadMemory(bytes, (int)size, NULL, NULL,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == NULL) {
        const xmlError *error = xmlGetLastError();
        failMap(loader, "the file is not valid XML%s%s", error != NULL ? ": " : "",
                error != NULL && error->message != NULL ? error->message : "");
    }
    loader->xml[loader->documentCount++] = document;
    return document;
}

static xmlNode *requireXmlRoot(MapLoader *loader, xmlDoc *document, const char *name) {
    xmlNode *root = xmlDocGetRootElement(document);
    if (root == NULL || !isElement(root, name))
        failMap(loader, "the file holds no '%s' element", name);
    return root;
}

static void readXmlTilesetElement(MapLoader *loader, xmlNode *element, TiledTileset *tileset) {
    tileset->Name = attributeOrEmpty(element, "name");
    tileset->TileCount = attributeInteger(loader, element, "tilecount");
    tileset->TileWidth = attributeInteger(loader, element, "tilewidth");
    tileset->TileHeight = attributeInteger(loader, element, "tileheight");
    readXmlProperties(element, &tileset->Properties, &tileset->__morvane_len_Properties,
                      &tileset->PropertyCount);
}

static void readXmlTilesets(MapLoader *loader, xmlNode *root, TiledMap *map) {
    PointerList list = {0};
    for (xmlNode *node = root->children; node != NULL; node = node->next) {
        if (!isElement(node, "tileset"))
            continue;
        TiledTileset *tileset = allocateZeroed(sizeof *tileset);
        tileset->Type = "tileset";
        tileset->FirstGid = attributeInteger(loader, node, "firstgid");
        const char *source = attributeText(node, "source");
        if (source != NULL)
            readExternalTileset(loader, source, tileset);
        else
            readXmlTilesetElement(loader, node, tileset);
        appendPointer(&list, tileset);
    }
    map->Tilesets = (TiledTileset **)list.items;
    map->__morvane_len_Tilesets = list.count;
    map->TilesetCount = list.count;
}

static MapData *readXmlMap(MapLoader *loader, const char *bytes, size_t size) {
    xmlNode *root = requireXmlRoot(loader, parseXml(loader, bytes, size), "map");
    TiledMap *map = newMap();
    map->Width = attributeInteger(loader, root, "width");
    map->Height = attributeInteger(loader, root, "height");
    map->TileWidth = attributeInteger(loader, root, "tilewidth");
    map->TileHeight = attributeInteger(loader, root, "tileheight");
    map->Orientation = attributeOrEmpty(root, "orientation");
    map->Infinite = attributeInteger(loader, root, "infinite") != 0;
    readXmlTilesets(loader, root, map);
    readXmlLayers(loader, root);
    readXmlProperties(root, &map->Properties, &map->__morvane_len_Properties, &map->PropertyCount);
    return finishMap(loader, map);
}

/* ---- Loading ---- */

static void releaseLastDocument(MapLoader *loader) {
    int last = --loader->documentCount;
    if (loader->json[last] != NULL)
        cJSON_Delete(loader->json[last]);
    if (loader->xml[last] != NULL)
        xmlFreeDoc(loader->xml[last]);
    loader->json[last] = NULL;
    loader->xml[last] = NULL;
}

static void releaseDocuments(MapLoader *loader) {
    while (loader->documentCount > 0)
        releaseLastDocument(loader);
}

/* Null, with one line on standard error, when the file is missing or not a map. */
static MapData *loadMapData(const char *fileName) {
    initializeOnce();
    static MapLoader loader;
    memset(&loader, 0, sizeof loader);
    loader.path = textOrEmpty(fileName);
    loader.folder = MorvaneRuntime_FileDir(loader.path);
    if (setjmp(loader.failure) != 0) {
        releaseDocuments(&loader);
        reportLoadFailure("map", loader.path, loader.reason);
        memset(&loader, 0, sizeof loader);
        return NULL;
    }
    size_t size;
    char *bytes = readMapFile(&loader, loader.path, &size);
    char first = firstSignificantByte(bytes, size);
    MapData *data;
    if (first == '{')
        data = readJsonMap(&loader, bytes, size);
    else if (first == '<')
        data = readXmlMap(&loader, bytes, size);
    else
        failMap(&loader, "the file is no map in JSON or XML form");
    releaseDocuments(&loader);
    /* The map is the caller's now: the loader keeps nothing of it alive. */
    memset(&loader, 0, sizeof loader);
    return data;
}

TiledMap *MorvaneRuntime_LoadTiledMap(const char *fileName) {
    MapData *data = loadMapData(fileName);
    return data != NULL ? data->map : NULL;
}

/* Only the map itself is released: a layer, tileset or property the program still holds stays
   valid and goes with the collector. */
void MorvaneRuntime_FreeLoadedTiledMap(TiledMap **mapPointer) {
    if (*mapPointer == NULL)
        reportRuntimeErrorHere("null object of type 'TiledMap'");
    GC_FREE(*mapPointer);
    *mapPointer = NULL;
}

/* ---- Handle-based access ---- */

/* The handle table is not scanned by the collector, so each map hangs on an uncollectable
   holder. */
typedef struct MapHolder {
    MapData *data;
} MapHolder;

long long MorvaneRuntime_TiledLoadMap(const char *fileName) {
    MapData *data = loadMapData(fileName);
    if (data == NULL)
        return 0;
    MapHolder *holder = GC_MALLOC_UNCOLLECTABLE(sizeof *holder);
    if (holder == NULL)
        reportRuntimeErrorHere("out of memory");
    holder->data = data;
    return addResource(RESOURCE_MAP, holder);
}

void MorvaneRuntime_TiledFreeMap(long long map) {
    GC_FREE(takeResource(map, RESOURCE_MAP));
}

static MapData *requireMapData(long long map) {
    return ((MapHolder *)requireResource(map, RESOURCE_MAP))->data;
}

static TiledMap *requireMap(long long map) {
    return requireMapData(map)->map;
}

static void checkMapIndex(const char *what, long long index, long long count) {
    if (index < 0 || index >= count)
        reportRuntimeErrorHere("%s index %lld is out of range for %lld %ss", what, index, count,
                               what);
}

static TiledLayer *requireLayer(long long map, long long layer) {
    TiledMap *owner = requireMap(map);
    checkMapIndex("layer", layer, owner->LayerCount);
    return owner->Layers[layer];
}

static LayerDetails *requireLayerDetails(long long map, long long layer) {
    requireLayer(map, layer);
    return &requireMapData(map)->layers[layer];
}

static TiledTileset *requireTileset(long long map, long long tileset) {
    TiledMap *owner = requireMap(map);
    checkMapIndex("tileset", tileset, owner->TilesetCount);
    return owner->Tilesets[tileset];
}

static TiledObject *requireMapObject(long long map, long long layer, long long object) {
    TiledLayer *owner = requireLayer(map, layer);
    checkMapIndex("object", object, owner->ObjectCount);
    return owner->Objects[object];
}

static const double *requireObjectBox(long long map, long long layer, long long object) {
    requireMapObject(map, layer, object);
    return &requireLayerDetails(map, layer)->objectBoxes[object * 4];
}

static const MapChunk *requireChunk(long long map, long long layer, long long chunk) {
    LayerDetails *details = requireLayerDetails(map, layer);
    checkMapIndex("chunk", chunk, details->chunkCount);
    return &details->chunks[chunk];
}

static TiledProperty *propertyAt(TiledProperty **properties, long long count, long long index) {
    checkMapIndex("property", index, count);
    return properties[index];
}

static long long tileInGrid(const long long *tiles, long long width, long long height, long long x,
                            long long y) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return tiles[y * width + x];
}

long long MorvaneRuntime_TiledMapWidth(long long map) {
    return requireMap(map)->Width;
}

long long MorvaneRuntime_TiledMapHeight(long long map) {
    return requireMap(map)->Height;
}

long long MorvaneRuntime_TiledMapTileWidth(long long map) {
    return requireMap(map)->TileWidth;
}

long long MorvaneRuntime_TiledMapTileHeight(long long map) {
    return requireMap(map)->TileHeight;
}

const char *MorvaneRuntime_TiledMapType(long long map) {
    return requireMap(map)->Type;
}

const char *MorvaneRuntime_TiledMapOrientation(long long map) {
    return requireMap(map)->Orientation;
}

bool MorvaneRuntime_TiledMapInfinite(long long map) {
    return requireMap(map)->Infinite;
}

long long MorvaneRuntime_TiledMapTilesetCount(long long map) {
    return requireMap(map)->TilesetCount;
}

long long MorvaneRuntime_TiledMapPropertyCount(long long map) {
    return requireMap(map)->PropertyCount;
}

static TiledProperty *mapProperty(long long map, long long property) {
    TiledMap *owner = requireMap(map);
    return propertyAt(owner->Properties, owner->PropertyCount, property);
}

const char *MorvaneRuntime_TiledMapPropertyName(long long map, long long property) {
    return mapProperty(map, property)->Name;
}

const char *MorvaneRuntime_TiledMapPropertyType(long long map, long long property) {
    return mapProperty(map, property)->Type;
}

const char *MorvaneRuntime_TiledMapPropertyValue(long long map, long long property) {
    return mapProperty(map, property)->Value;
}

long long MorvaneRuntime_TiledMapLayerCount(long long map) {
    return requireMap(map)->LayerCount;
}

const char *MorvaneRuntime_TiledLayerName(long long map, long long layer) {
    return requireLayer(map, layer)->Name;
}

const char *MorvaneRuntime_TiledLayerType(long long map, long long layer) {
    return requireLayer(map, layer)->Type;
}

long long MorvaneRuntime_TiledLayerWidth(long long map, long long layer) {
    return requireLayer(map, layer)->Width;
}

long long MorvaneRuntime_TiledLayerHeight(long long map, long long layer) {
    return requireLayer(map, layer)->Height;
}

/* Map coordinates in tiles; 0, no tile, outside the layer. Infinite layers look in their chunks. */
long long MorvaneRuntime_TiledLayerTileAt(long long map, long long layer, long long x,
                                          long long y) {
    TiledLayer *owner = requireLayer(map, layer);
    if (owner->Tiles != NULL)
        return tileInGrid(owner->Tiles, owner->Width, owner->Height, x, y);
    LayerDetails *details = requireLayerDetails(map, layer);
    for (long long i = 0; i < details->chunkCount; ++i) {
        const MapChunk *chunk = &details->chunks[i];
        if (x >= chunk->x && y >= chunk->y && x - chunk->x < chunk->width &&
            y - chunk->y < chunk->height)
            return tileInGrid(chunk->tiles, chunk->width, chunk->height, x - chunk->x,
                              y - chunk->y);
    }
    return 0;
}

long long MorvaneRuntime_TiledLayerChunkCount(long long map, long long layer) {
    return requireLayerDetails(map, layer)->chunkCount;
}

long long MorvaneRuntime_TiledLayerPropertyCount(long long map, long long layer) {
    return requireLayer(map, layer)->PropertyCount;
}

static TiledProperty *layerProperty(long long map, long long layer, long long property) {
    TiledLayer *owner = requireLayer(map, layer);
    return propertyAt(owner->Properties, owner->PropertyCount, property);
}

const char *MorvaneRuntime_TiledLayerPropertyName(long long map, long long layer,
                                                  long long property) {
    return layerProperty(map, layer, property)->Name;
}

const char *MorvaneRuntime_TiledLayerPropertyType(long long map, long long layer,
                                                  long long property) {
    return layerProperty(map, layer, property)->Type;
}

const char *MorvaneRuntime_TiledLayerPropertyValue(long long map, long long layer,
                                                   long long property) {
    return layerProperty(map, layer, property)->Value;
}

long long MorvaneRuntime_TiledChunkX(long long map, long long layer, long long chunk) {
    return requireChunk(map, layer, chunk)->x;
}

long long MorvaneRuntime_TiledChunkY(long long map, long long layer, long long chunk) {
    return requireChunk(map, layer, chunk)->y;
}

long long MorvaneRuntime_TiledChunkWidth(long long map, long long layer, long long chunk) {
    return requireChunk(map, layer, chunk)->width;
}

long long MorvaneRuntime_TiledChunkHeight(long long map, long long layer, long long chunk) {
    return requireChunk(map, layer, chunk)->height;
}

/* Coordinates within the chunk. */
long long MorvaneRuntime_TiledChunkTileAt(long long map, long long layer, long long chunk,
                                          long long x, long long y) {
    const MapChunk *owner = requireChunk(map, layer, chunk);
    return tileInGrid(owner->tiles, owner->width, owner->height, x, y);
}

long long MorvaneRuntime_TiledLayerObjectCount(long long map, long long layer) {
    return requireLayer(map, layer)->ObjectCount;
}

long long MorvaneRuntime_TiledObjectId(long long map, long long layer, long long object) {
    return requireMapObject(map, layer, object)->Id;
}

bool MorvaneRuntime_TiledObjectVisible(long long map, long long layer, long long object) {
    return requireMapObject(map, layer, object)->Visible;
}

const char *MorvaneRuntime_TiledObjectName(long long map, long long layer, long long object) {
    return requireMapObject(map, layer, object)->Name;
}

const char *MorvaneRuntime_TiledObjectType(long long map, long long layer, long long object) {
    return requireMapObject(map, layer, object)->Type;
}

double MorvaneRuntime_TiledObjectX(long long map, long long layer, long long object) {
    return requireObjectBox(map, layer, object)[0];
}

double MorvaneRuntime_TiledObjectY(long long map, long long layer, long long object) {
    return requireObjectBox(map, layer, object)[1];
}

double MorvaneRuntime_TiledObjectWidth(long long map, long long layer, long long object) {
    return requireObjectBox(map, layer, object)[2];
}

double MorvaneRuntime_TiledObjectHeight(long long map, long long layer, long long object) {
    return requireObjectBox(map, layer, object)[3];
}

long long MorvaneRuntime_TiledObjectPropertyCount(long long map, long long layer,
                                                  long long object) {
    return requireMapObject(map, layer, object)->PropertyCount;
}

static TiledProperty *objectProperty(long long map, long long layer, long long object,
                                     long long property) {
    TiledObject *owner = requireMapObject(map, layer, object);
    return propertyAt(owner->Properties, owner->PropertyCount, property);
}

const char *MorvaneRuntime_TiledObjectPropertyName(long long map, long long layer, long long object,
                                                   long long property) {
    return objectProperty(map, layer, object, property)->Name;
}

const char *MorvaneRuntime_TiledObjectPropertyType(long long map, long long layer, long long object,
                                                   long long property) {
    return objectProperty(map, layer, object, property)->Type;
}

const char *MorvaneRuntime_TiledObjectPropertyValue(long long map, long long layer,
                                                    long long object, long long property) {
    return objectProperty(map, layer, object, property)->Value;
}

const char *MorvaneRuntime_TiledTilesetName(long long map, long long tileset) {
    return requireTileset(map, tileset)->Name;
}

const char *MorvaneRuntime_TiledTilesetType(long long map, long long tileset) {
    return requireTileset(map, tileset)->Type;
}

long long MorvaneRuntime_TiledTilesetFirstGid(long long map, long long tileset) {
    return requireTileset(map, tileset)->FirstGid;
}

long long MorvaneRuntime_TiledTilesetTileCount(long long map, long long tileset) {
    return requireTileset(map, tileset)->TileCount;
}

long long MorvaneRuntime_TiledTilesetTileWidth(long long map, long long tileset) {
    return requireTileset(map, tileset)->TileWidth;
}

long long MorvaneRuntime_TiledTilesetTileHeight(long long map, long long tileset) {
    return requireTileset(map, tileset)->TileHeight;
}

long long MorvaneRuntime_TiledTilesetPropertyCount(long long map, long long tileset) {
    return requireTileset(map, tileset)->PropertyCount;
}

static TiledProperty *tilesetProperty(long long map, long long tileset, long long property) {
    TiledTileset *owner = requireTileset(map, tileset);
    return propertyAt(owner->Properties, owner->PropertyCount, property);
}

const char *MorvaneRuntime_TiledTilesetPropertyName(long long map, long long tileset,
                                                    long long property) {
    return tilesetProperty(map, tileset, property)->Name;
}

const char *MorvaneRuntime_TiledTilesetPropertyType(long long map, long long tileset,
                                                    long long property) {
    return tilesetProperty(map, tileset, property)->Type;
}

const char *MorvaneRuntime_TiledTilesetPropertyValue(long long map, long long tileset,
                                                     long long property) {
    return tilesetProperty(map, tileset, property)->Value;
}
