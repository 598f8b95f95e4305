/*
 * Calls the runtime library's functions for arrays, objects and strings directly, without building
 * a program. The tests pass the addresses of their own pointers and lengths, let the runtime
 * change them and check the results, above all that new storage is zeroed and that freed
 * references become null. The last test watches the memory of the whole process to see whether
 * dropped strings are collected.
 */
#include "MorvaneRuntime.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>

namespace {

// The runtime updates both fields through their addresses. A copy of the elements pointer taken
// before a resize may no longer be valid after it.
struct ManagedArray {
    long long *elements = nullptr;
    long long length = 0;

    void resize(long long newLength) {
        MorvaneRuntime_ResizeArray(reinterpret_cast<void **>(&elements), sizeof(long long), &length,
                                   newLength, "scores", "arrays.mv", 3, 1);
    }
};

// The second field of statm counts resident pages, taken here as 4096 bytes each: 25600 pages give
// 100. The result is -1 if the file cannot be read.
long long residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 / (1024 * 1024) : -1;
}

} // namespace

TEST(RuntimeArraysTest, ResizeKeepsElementsAndZeroesNewOnes) {
    ManagedArray array;
    array.resize(3);
    ASSERT_NE(array.elements, nullptr);
    ASSERT_EQ(array.length, 3);
    for (long long i = 0; i < 3; ++i) {
        EXPECT_EQ(array.elements[i], 0);
        // Distinct values, 10 to 12, show whether a resize loses or moves an element.
        array.elements[i] = 10 + i;
    }
    array.resize(6);
    ASSERT_EQ(array.length, 6);
    EXPECT_EQ(array.elements[0], 10);
    EXPECT_EQ(array.elements[2], 12);
    EXPECT_EQ(array.elements[3], 0);
    EXPECT_EQ(array.elements[5], 0);
    array.resize(2);
    ASSERT_EQ(array.length, 2);
    EXPECT_EQ(array.elements[1], 11);
    // Index 2 held 12 before the array shrank to 2, so growing again must clear it and not bring
    // the old value back.
    array.resize(4);
    EXPECT_EQ(array.elements[1], 11);
    EXPECT_EQ(array.elements[2], 0) << "an element dropped by shrinking comes back as zero";
    array.resize(0);
    EXPECT_EQ(array.elements, nullptr);
    EXPECT_EQ(array.length, 0);
}

TEST(RuntimeArraysTest, AllocateArrayGivesFreshZeroedStorageAndKeepsTheLengths) {
    long long *elements = nullptr;
    long long lengths[2] = {};
    const long long sizes[] = {3, 4};
    const auto allocate = [&](const long long *dimensionSizes) {
        MorvaneRuntime_AllocateArray(reinterpret_cast<void **>(&elements), sizeof(long long),
                                     lengths, dimensionSizes, 2, "grid", "arrays.mv", 2, 5);
    };
    allocate(sizes);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(lengths[0], 3);
    EXPECT_EQ(lengths[1], 4);
    for (long long i = 0; i < 12; ++i)
        EXPECT_EQ(elements[i], 0);
    elements[11] = 7;
    allocate(sizes);
    EXPECT_EQ(elements[11], 0) << "a Dim run again starts from zero";
    // A size of 0 makes the element count 0, so no storage is needed although 2^62 elements of 8
    // bytes would not fit into 64 bits. Both lengths are still recorded.
    const long long empty[] = {0, 1LL << 62};
    allocate(empty);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(lengths[0], 0);
    EXPECT_EQ(lengths[1], 1LL << 62);
}

TEST(RuntimeArraysTest, FreeArrayLeavesAnArrayWithoutStorage) {
    ManagedArray array;
    array.resize(5);
    MorvaneRuntime_FreeArray(reinterpret_cast<void **>(&array.elements), &array.length);
    EXPECT_EQ(array.elements, nullptr);
    EXPECT_EQ(array.length, 0);
    // A freed array can be resized again, like one that never had storage.
    array.resize(2);
    EXPECT_EQ(array.elements[1], 0);
}

TEST(RuntimeArraysTest, ObjectsStartZeroedAndFreeClearsTheReference) {
    // Mixes numbers, pointers and doubles, since zeroed bytes have to read as 0, null and 0.0
    // alike.
    struct Sample {
        long long number;
        const char *name;
        long long *items;
        long long itemCount;
        double values[8];
    };
    auto *object = static_cast<Sample *>(MorvaneRuntime_AllocateObject(sizeof(Sample)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->number, 0);
    EXPECT_EQ(object->name, nullptr);
    EXPECT_EQ(object->items, nullptr);
    EXPECT_EQ(object->itemCount, 0);
    for (double value : object->values)
        EXPECT_EQ(value, 0.0);
    EXPECT_EQ(MorvaneRuntime_RequireObject(object, "Sample", "objects.mv", 1, 1), object);
    void *reference = object;
    // Takes the address of the reference to be able to clear it. The separate pointer object is
    // not changed and must not be used from here on.
    MorvaneRuntime_FreeObject(&reference, "Sample", "objects.mv", 2, 1);
    EXPECT_EQ(reference, nullptr);
}

TEST(RuntimeArraysTest, ChecksPassValidIndicesAndDimensionsThrough) {
    // 0 and 2 are the first and last valid index for length 3; a check that passes returns the
    // index itself.
    EXPECT_EQ(MorvaneRuntime_CheckArrayIndex(0, 3, "a", 0, "checks.mv", 1, 1), 0);
    EXPECT_EQ(MorvaneRuntime_CheckArrayIndex(2, 3, "a", 1, "checks.mv", 1, 1), 2);
    EXPECT_EQ(MorvaneRuntime_CheckArrayDimension(1, 2, "a", "checks.mv", 1, 1), 1);
}

TEST(RuntimeArraysTest, DroppedStringsAreCollected) {
    const std::string piece(100, 'x');
    const long long before = residentMegabytes();
    const char *kept = "";
    for (int i = 0; i < 2000000; ++i) {
        const char *joined = MorvaneRuntime_Concat(piece.c_str(), MorvaneRuntime_Str(i));
        // Keeps one string in 100000 reachable. The last is made at 1900000 and has to survive the
        // 99999 rounds after it.
        if (i % 100000 == 0)
            kept = joined;
    }
    // 100 characters of the piece plus the 7 digits of 1900000.
    EXPECT_EQ(std::string(kept).size(), 107u);
    EXPECT_LT(residentMegabytes() - before, 100) << "about 220 MB were allocated and dropped";
}
