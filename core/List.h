#ifndef NORVCLI_CORE_LIST_H
#define NORVCLI_CORE_LIST_H

// The program's one collection: a small array list with 8-bit count and capacity.
// A list never owns what its pointer elements point to; destroying it releases only its array.
// Value elements (integers, callback functors) are stored by copy.

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// qsort's comparison: receives pointers to two elements (for lists of pointers, pointers to the
// pointers) and returns negative, zero or positive.
typedef int (*ListCompare)(const void* left, const void* right);

template <class T>
class List {
public:
    virtual ~List() {}

    virtual T get(unsigned char index) const = 0;
    // False when the element could not be stored: the list is full or memory ran out.
    virtual bool add(T element) = 0;
    virtual void sort(ListCompare compare) = 0;
    virtual void removeAt(unsigned char index) = 0;

    unsigned char getCount() const { return count; }
    unsigned char getCapacity() const { return capacity; }
    void setCapacity(unsigned char newCapacity) { capacity = newCapacity; }
    T at(unsigned char index) const { return get(index); }
    unsigned char size() const { return getCount(); }

protected:
    List(unsigned char initialCapacity) : count(0), capacity(initialCapacity) {}
    List(const List&) = default;
    List& operator=(const List&) = default;

    unsigned char count;
    unsigned char capacity;
};

template <class T>
class ArrayList : public List<T> {
    // Elements move with qsort and memmove.
    static_assert(std::is_trivially_copyable<T>::value, "list elements are moved bytewise");

public:
    // Growth step of the array; with the usual initial capacity of 4 a list holds at most 252.
    static constexpr unsigned char GROWTH = 4;
    static constexpr unsigned char MAX_CAPACITY = 255;

    explicit ArrayList(unsigned char initialCapacity = 4) : List<T>(initialCapacity), items(allocate(initialCapacity)) {
        if (items == 0)
            this->capacity = 0;
    }

    // Each copy owns its own array, so destroying one never leaves the other dangling.
    ArrayList(const ArrayList& other) : List<T>(0), items(0) { copyFrom(other); }

    ArrayList& operator=(const ArrayList& other) {
        if (this != &other) {
            delete[] items;
            items = 0;
            this->count = 0;
            this->capacity = 0;
            copyFrom(other);
        }
        return *this;
    }

    ~ArrayList() override { delete[] items; }

    // An index at or past the count gives the empty value (null, 0, the empty functor).
    T get(unsigned char index) const override {
        if (index >= this->count)
            return T();
        return items[index];
    }

    bool add(T element) override {
        if (this->count >= this->capacity) {
            // The capacity is one byte: a step that would pass 255 refuses the element
            // rather than wrap the capacity and write past the array.
            if (this->capacity > MAX_CAPACITY - GROWTH)
                return false;
            const unsigned char grown = static_cast<unsigned char>(this->capacity + GROWTH);
            T* larger = allocate(grown);
            if (larger == 0)
                return false;
            if (this->count > 0)
                memcpy(static_cast<void*>(larger), items, this->count * sizeof(T));
            delete[] items;
            items = larger;
            this->setCapacity(grown);
        }
        items[this->count] = element;
        ++this->count;
        return true;
    }

    void sort(ListCompare compare) override {
        if (this->count > 1)
            qsort(items, this->count, sizeof(T), compare);
    }

    void removeAt(unsigned char index) override {
        if (index >= this->count)
            return;
        memmove(static_cast<void*>(items + index), items + index + 1, (this->count - index - 1) * sizeof(T));
        --this->count;
        items[this->count] = T();
    }

    // Whether value occurs at a position from..to; to is cut to the last element.
    bool contains(T value, unsigned char from, unsigned char to) const {
        if (from >= this->count || to < from)
            return false;
        if (to >= this->count)
            to = static_cast<unsigned char>(this->count - 1);
        for (unsigned int i = from; i <= to; ++i) {
            if (items[i] == value)
                return true;
        }
        return false;
    }

    // With unique set, a value already in the list is not added again (still reported as held).
    bool addUnique(T value, bool unique) {
        if (unique && contains(value, 0, MAX_CAPACITY))
            return true;
        return add(value);
    }

private:
    static T* allocate(unsigned char slots) {
        if (slots == 0)
            return 0;
        return new T[slots]();
    }

    void copyFrom(const ArrayList& other) {
        items = allocate(other.capacity);
        if (items == 0)
            return;
        this->capacity = other.capacity;
        this->count = other.count;
        if (other.count > 0)
            memcpy(static_cast<void*>(items), other.items, other.count * sizeof(T));
    }

    T* items;
};

// Walks a list by position. The list is not owned and must outlive the iterator.
template <class T>
class ArrayListIterator {
public:
    ArrayListIterator(List<T>* list, unsigned char start) : list(list), position(start) {}
    virtual ~ArrayListIterator() {}

    void first() { position = 0; }
    bool isDone() const { return list == 0 || position >= list->getCount(); }
    ArrayListIterator& next() {
        // Saturates: a wrapped position would start the walk over.
        if (position < 255)
            ++position;
        return *this;
    }
    // The empty value once the walk is done.
    T currentItem() const { return isDone() ? T() : list->get(position); }
    unsigned char getIndex() const { return position; }

private:
    List<T>* list;
    unsigned char position;
};

// A new list of the command codes a parser or processor class serves, for its commandIds();
// null when it cannot be made. The caller owns it.
inline ArrayList<unsigned short>* newCodeList(std::initializer_list<unsigned short> codes) {
    ArrayList<unsigned short>* list = new ArrayList<unsigned short>(static_cast<unsigned char>(codes.size()));
    if (list == 0)
        return 0;
    for (unsigned short code : codes)
        list->add(code);
    return list;
}

// Calls VISIT with each item of LIST, then deletes LIST; null visits nothing. For the lists that
// are made to be walked once, such as the command codes a registration enters.
template <class T, class Visit>
void walkAndDelete(ArrayList<T>* list, Visit visit) {
    if (!list)
        return;
    for (unsigned int i = 0; i < list->getCount(); ++i)
        visit(list->get(static_cast<unsigned char>(i)));
    delete list;
}

#endif
