// The host's growable array. Elements live in one block (asArrayPtr gives
// it to C-style callers); the logical length is what is in use, the physical
// length what is allocated. T must be default-constructible and assignable,
// and comparable with == for the search functions.
//
// An index out of range is a programming error: it stops the process with a
// message rather than reading or writing past the block.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace acarray_detail
{
[[noreturn]] inline void outOfRange(const char* what, int index, int length)
{
    std::fprintf(stderr, "AcArray::%s: index %d out of range (length %d)\n", what, index, length);
    std::abort();
}
} // namespace acarray_detail

template <class T> class AcArray
{
public:
    AcArray() = default;
    explicit AcArray(int physicalLength, int growLength = 8) : m_grow(growLength > 0 ? growLength : 8)
    {
        if (physicalLength > 0)
            reallocate(physicalLength);
    }
    AcArray(const AcArray& src) : m_grow(src.m_grow)
    {
        if (src.m_len > 0)
        {
            reallocate(src.m_len);
            for (int i = 0; i < src.m_len; ++i)
                m_data[i] = src.m_data[i];
            m_len = src.m_len;
        }
    }
    AcArray(AcArray&& src) noexcept
        : m_data(std::exchange(src.m_data, nullptr)), m_len(std::exchange(src.m_len, 0)),
          m_phys(std::exchange(src.m_phys, 0)), m_grow(src.m_grow)
    {
    }
    ~AcArray() { delete[] m_data; }

    AcArray& operator=(const AcArray& src)
    {
        if (this != &src)
        {
            if (m_phys < src.m_len)
                reallocate(src.m_len);
            for (int i = 0; i < src.m_len; ++i)
                m_data[i] = src.m_data[i];
            clearFrom(src.m_len);
            m_len = src.m_len;
        }
        return *this;
    }
    AcArray& operator=(AcArray&& src) noexcept
    {
        if (this != &src)
        {
            delete[] m_data;
            m_data = std::exchange(src.m_data, nullptr);
            m_len = std::exchange(src.m_len, 0);
            m_phys = std::exchange(src.m_phys, 0);
            m_grow = src.m_grow;
        }
        return *this;
    }

    bool operator==(const AcArray& other) const
    {
        if (m_len != other.m_len)
            return false;
        for (int i = 0; i < m_len; ++i)
            if (!(m_data[i] == other.m_data[i]))
                return false;
        return true;
    }
    bool operator!=(const AcArray& other) const { return !(*this == other); }

    // ---- lengths
    int length() const { return m_len; }
    int logicalLength() const { return m_len; }
    int physicalLength() const { return m_phys; }
    int growLength() const { return m_grow; }
    bool isEmpty() const { return m_len == 0; }

    // Growing fills the new places with default values; shrinking resets
    // the dropped ones so that they release what they hold.
    AcArray& setLogicalLength(int n)
    {
        if (n < 0)
            n = 0;
        if (n > m_phys)
            reallocate(n);
        if (n < m_len)
            clearFrom(n);
        m_len = n;
        return *this;
    }
    // Below the logical length the array is cut to n elements.
    AcArray& setPhysicalLength(int n)
    {
        if (n < 0)
            n = 0;
        if (n < m_len)
            m_len = n;
        reallocate(n);
        return *this;
    }
    AcArray& setGrowLength(int n)
    {
        if (n > 0)
            m_grow = n;
        return *this;
    }

    // ---- access
    T& operator[](int i)
    {
        check("operator[]", i);
        return m_data[i];
    }
    const T& operator[](int i) const
    {
        check("operator[]", i);
        return m_data[i];
    }
    T& at(int i)
    {
        check("at", i);
        return m_data[i];
    }
    const T& at(int i) const
    {
        check("at", i);
        return m_data[i];
    }
    AcArray& setAt(int i, const T& value)
    {
        check("setAt", i);
        m_data[i] = value;
        return *this;
    }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    T& last() { return at(m_len - 1); }
    const T& last() const { return at(m_len - 1); }
    T* asArrayPtr() { return m_data; }
    const T* asArrayPtr() const { return m_data; }

    // Range-for support.
    T* begin() { return m_data; }
    T* end() { return m_data + m_len; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_len; }

    // ---- adding
    // Answers the index of the new element. value may be an element of this
    // array: it is copied before the block moves.
    int append(const T& value)
    {
        if (m_len == m_phys)
        {
            T copy = value;
            grow(m_len + 1);
            m_data[m_len] = std::move(copy);
        }
        else
            m_data[m_len] = value;
        return m_len++;
    }
    AcArray& append(const AcArray& other)
    {
        const int n = other.m_len;
        if (n == 0)
            return *this;
        if (&other == this)
        {
            AcArray copy(other);
            return append(copy);
        }
        if (m_len + n > m_phys)
            grow(m_len + n);
        for (int i = 0; i < n; ++i)
            m_data[m_len + i] = other.m_data[i];
        m_len += n;
        return *this;
    }
    // index may equal the length (same as append).
    AcArray& insertAt(int index, const T& value)
    {
        if (index < 0 || index > m_len)
            acarray_detail::outOfRange("insertAt", index, m_len);
        T copy = value;
        if (m_len == m_phys)
            grow(m_len + 1);
        for (int i = m_len; i > index; --i)
            m_data[i] = std::move(m_data[i - 1]);
        m_data[index] = std::move(copy);
        ++m_len;
        return *this;
    }

    // ---- removing
    AcArray& removeAt(int index)
    {
        check("removeAt", index);
        for (int i = index; i + 1 < m_len; ++i)
            m_data[i] = std::move(m_data[i + 1]);
        --m_len;
        m_data[m_len] = T();
        return *this;
    }
    AcArray& removeFirst() { return removeAt(0); }
    AcArray& removeLast() { return removeAt(m_len - 1); }
    // Removes the first occurrence at or after start; false when there is none.
    bool remove(const T& value, int start = 0)
    {
        int index = -1;
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }
    // Removes elements start..end inclusive.
    AcArray& removeSubArray(int start, int end)
    {
        check("removeSubArray", start);
        check("removeSubArray", end);
        if (end < start)
            return *this;
        const int n = end - start + 1;
        for (int i = start; i + n < m_len; ++i)
            m_data[i] = std::move(m_data[i + n]);
        clearFrom(m_len - n);
        m_len -= n;
        return *this;
    }
    AcArray& removeAll()
    {
        clearFrom(0);
        m_len = 0;
        return *this;
    }

    // ---- searching
    bool contains(const T& value, int start = 0) const
    {
        int index = -1;
        return find(value, index, start);
    }
    // index is left alone when the value is not found.
    bool find(const T& value, int& index, int start = 0) const
    {
        for (int i = start < 0 ? 0 : start; i < m_len; ++i)
            if (m_data[i] == value)
            {
                index = i;
                return true;
            }
        return false;
    }
    int findFrom(const T& value, int start) const
    {
        int index = -1;
        find(value, index, start);
        return index;
    }

    // ---- reordering
    AcArray& reverse()
    {
        for (int i = 0, j = m_len - 1; i < j; ++i, --j)
            std::swap(m_data[i], m_data[j]);
        return *this;
    }
    AcArray& swap(int i, int j)
    {
        check("swap", i);
        check("swap", j);
        std::swap(m_data[i], m_data[j]);
        return *this;
    }
    AcArray& setAll(const T& value)
    {
        const T copy = value;
        for (int i = 0; i < m_len; ++i)
            m_data[i] = copy;
        return *this;
    }

private:
    void check(const char* what, int i) const
    {
        if (i < 0 || i >= m_len)
            acarray_detail::outOfRange(what, i, m_len);
    }
    // Grows by the grow length, or by the current size once that is larger,
    // so that long runs of appends stay linear.
    void grow(int needed)
    {
        int n = m_phys + (m_grow > m_phys ? m_grow : m_phys);
        reallocate(n > needed ? n : needed);
    }
    void reallocate(int n)
    {
        T* block = n > 0 ? new T[n]() : nullptr; // built-in types zeroed
        for (int i = 0; i < m_len && i < n; ++i)
            block[i] = std::move(m_data[i]);
        delete[] m_data;
        m_data = block;
        m_phys = n;
    }
    void clearFrom(int from)
    {
        for (int i = from; i < m_len; ++i)
            m_data[i] = T();
    }

    T* m_data = nullptr;
    int m_len = 0;
    int m_phys = 0;
    int m_grow = 8;
};

using AcDbVoidPtrArray = AcArray<void*>;
