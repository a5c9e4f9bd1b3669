/*
 * Tests for ArrayList and ArrayListIterator: growth in steps of four, the one-byte limit on count
 * and capacity, removal that keeps order, copies and assignment, sorting with comparators over
 * const void*, membership checks and iteration. Each test flattens a list through the contents
 * helper, which reads it with getCount and get, and compares the whole result against a
 * std::vector. A list of pointers holds its elements but never frees them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "List.h"

namespace {

// The index is cast to unsigned char because get takes one byte; this holds because a list's count
// never passes 255.
std::vector<int> contents(const ArrayList<int>& list) {
    std::vector<int> values;
    for (unsigned int i = 0; i < list.getCount(); ++i)
        values.push_back(list.get(static_cast<unsigned char>(i)));
    return values;
}

int compareInts(const void* left, const void* right) {
    const int a = *static_cast<const int*>(left);
    const int b = *static_cast<const int*>(right);
    // Yields -1, 0 or 1 without subtracting, so large values of opposite sign cannot overflow as a
    // - b could: for 5 and -1 this gives 1 - 0 = 1.
    return (a > b) - (a < b);
}

int compareIntPointers(const void* left, const void* right) {
    // sort hands the comparator pointers to elements; for an ArrayList<int*> each is an int*
    // const*, so one dereference reaches the int pointers and compareInts then compares the ints
    // they point to.
    return compareInts(*static_cast<int* const*>(left), *static_cast<int* const*>(right));
}

} // namespace

TEST(ListTest, GrowsByFourKeepingOrder) {
    // A list made with capacity 0 grows to 4 on its first add, the same step of four as any later
    // growth.
    ArrayList<int> empty(0);
    EXPECT_EQ(0, empty.getCapacity());
    EXPECT_TRUE(empty.add(7));
    EXPECT_EQ(4, empty.getCapacity());

    ArrayList<int> list;
    EXPECT_EQ(4, list.getCapacity());
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(list.add(i));
    // The default capacity is 4, so the fifth add grows the list once, to 8.
    EXPECT_EQ(8, list.getCapacity());
    EXPECT_EQ(5, list.size());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), contents(list));
    EXPECT_EQ(3, list.at(2));
}

// The count and capacity are one byte: the element that would need a capacity past 255 is
// refused, and the list keeps what it held.
TEST(ListTest, RefusesTheElementPastTheByteLimit) {
    // limit is the count at which the next add is refused, because growing by four would take the
    // capacity past 255. From 4 the capacity runs 4, 8, ..., 252, and 256 does not fit, so 252
    // elements are held. From 3 it runs 3, 7, ..., 255. From 251 one step reaches 255. From 250
    // one step reaches 254, and 258 is out of range.
    struct Case {
        unsigned char initialCapacity;
        unsigned int limit;
    } const cases[] = {{4, 252}, {0, 252}, {3, 255}, {255, 255}, {251, 255}, {250, 254}};
    for (const Case& c : cases) {
        ArrayList<unsigned short> list(c.initialCapacity);
        for (unsigned int i = 0; i < c.limit; ++i)
            ASSERT_TRUE(list.add(static_cast<unsigned short>(i))) << "capacity " << int(c.initialCapacity);
        EXPECT_FALSE(list.add(9999)) << "capacity " << int(c.initialCapacity);
        // A second refused add also leaves the count and the contents as they were.
        EXPECT_FALSE(list.add(9999));
        EXPECT_EQ(c.limit, list.getCount());
        // Each element was stored as its own index, so the last one equals limit - 1 and the first
        // one is 0.
        EXPECT_EQ(c.limit - 1, list.get(static_cast<unsigned char>(c.limit - 1)));
        EXPECT_EQ(0, list.get(0));
    }
}

TEST(ListTest, RemoveAtKeepsOrderAndIgnoresIndexesPastTheCount) {
    ArrayList<int> list;
    list.add(1);
    list.add(2);
    list.add(3);
    // Index 3 equals the count of 3, so nothing is removed.
    list.removeAt(3);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), contents(list));
    list.removeAt(0);
    EXPECT_EQ((std::vector<int>{2, 3}), contents(list));
    list.removeAt(1);
    EXPECT_EQ((std::vector<int>{2}), contents(list));
    // get past the count answers 0 rather than a stale element left behind by the shift.
    EXPECT_EQ(0, list.get(1));
}

TEST(ListTest, CopiesOwnTheirArrays) {
    ArrayList<int> original;
    original.add(1);
    original.add(2);

    // Changes to the copy, and later to the original, do not show in the other list. Both
    // construction and assignment give each list an array of its own.
    ArrayList<int> copy(original);
    copy.add(3);
    copy.removeAt(0);
    EXPECT_EQ((std::vector<int>{1, 2}), contents(original));
    EXPECT_EQ((std::vector<int>{2, 3}), contents(copy));

    ArrayList<int> assigned(0);
    assigned = original;
    original.removeAt(0);
    original.add(9);
    EXPECT_EQ((std::vector<int>{1, 2}), contents(assigned));

    // Resetting a list to empty by assigning a fresh empty one.
    assigned = ArrayList<int>(0);
    // The assignment also takes the temporary's capacity of 0, so the next add has to grow from
    // nothing.
    EXPECT_EQ(0, assigned.getCount());
    EXPECT_EQ(0, assigned.getCapacity());
    EXPECT_TRUE(assigned.add(4));
    EXPECT_EQ((std::vector<int>{4}), contents(assigned));
}

// value lives on the stack, so a list that freed its elements on destruction would corrupt it. The
// check shows that deleting the list leaves the element it pointed to untouched.
TEST(ListTest, DestroyingAListOfPointersLeavesTheElements) {
    int value = 5;
    {
        ArrayList<int*>* list = new ArrayList<int*>();
        list->add(&value);
        delete list;
    }
    EXPECT_EQ(5, value);
}

TEST(ListTest, SortsValuesAndPointers) {
    ArrayList<int> values;
    for (int v : {5, -1, 3, 3, 0})
        values.add(v);
    values.sort(compareInts);
    // Equal values are both kept and sorted next to each other.
    EXPECT_EQ((std::vector<int>{-1, 0, 3, 3, 5}), contents(values));

    int a = 30, b = 10, c = 20;
    ArrayList<int*> pointers;
    pointers.add(&a);
    pointers.add(&b);
    pointers.add(&c);
    pointers.sort(compareIntPointers);
    EXPECT_EQ(&b, pointers.get(0));
    EXPECT_EQ(&c, pointers.get(1));
    EXPECT_EQ(&a, pointers.get(2));

    ArrayList<int> empty(0);
    // Sorting an empty list is a no-op and must not touch the comparator or the array.
    empty.sort(compareInts);
    EXPECT_EQ(0, empty.getCount());
}

TEST(ListTest, ContainsAndAddUnique) {
    ArrayList<unsigned char> list;
    // contains(value, from, to) searches indexes from through to, and an empty list never matches.
    EXPECT_FALSE(list.contains(0, 0, 255));

    // With true, addUnique skips a value already held. The repeated list below passes false and so
    // appends the duplicate.
    list.addUnique(3, true);
    list.addUnique(5, true);
    list.addUnique(3, true);
    EXPECT_EQ(2, list.getCount());
    EXPECT_TRUE(list.contains(5, 0, 255)); // to past the end searches to the last element
    EXPECT_FALSE(list.contains(3, 1, 255));
    EXPECT_FALSE(list.contains(5, 1, 0));   // to below from
    EXPECT_FALSE(list.contains(5, 2, 255)); // from past the count

    ArrayList<unsigned char> repeated;
    repeated.addUnique(3, false);
    repeated.addUnique(5, false);
    repeated.addUnique(3, false);
    EXPECT_EQ(3, repeated.getCount());
    EXPECT_EQ(3, repeated.get(2));
}

TEST(ListTest, IteratorWalksFromItsStart) {
    ArrayList<int> empty;
    // An iterator over an empty list is done from the start.
    ArrayListIterator<int> none(&empty, 0);
    EXPECT_TRUE(none.isDone());

    ArrayList<int> list;
    list.add(10);
    list.add(20);
    list.add(30);
    ArrayListIterator<int> it(&list, 1);
    EXPECT_EQ(1, it.getIndex());
    std::vector<int> seen;
    for (; !it.isDone(); it.next())
        seen.push_back(it.currentItem());
    EXPECT_EQ((std::vector<int>{20, 30}), seen);
    // Once the iterator is past the count, currentItem answers 0, as get does.
    EXPECT_EQ(0, it.currentItem());

    // first() goes back to index 0, not to the start index the iterator was built with. next
    // returns an iterator, so calls can be chained.
    it.first();
    EXPECT_EQ(10, it.currentItem());
    EXPECT_EQ(30, it.next().next().currentItem());

    // Starting at 255, next does not wrap the one-byte index to 0: it stays at 255, and the
    // iterator reports done.
    ArrayListIterator<int> atEnd(&list, 255);
    atEnd.next();
    EXPECT_TRUE(atEnd.isDone());
    EXPECT_EQ(255, atEnd.getIndex());
}
