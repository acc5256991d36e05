#pragma once

#include <cstdint>
#include <vector>

// Bytes per page; a position's page is position >> 10, its offset position & 0x3FF.
constexpr unsigned PAGED_BUFFER_PAGE_SIZE = 1024;
// Page-table entries when no size hint is given.
constexpr int PAGED_BUFFER_DEFAULT_PAGES = 64;

namespace orvanta::kestrane::gui::util::_ {

// A growable byte store in 1024-byte pages. Growth only doubles the table of
// page pointers, so a write far beyond the end never moves existing data.
// Every byte no write has touched reads as the fill pattern, repeated by
// absolute position: that is how the gaps of an address-based file get the
// user's pad pattern. Pages are allocated in order, without holes, and are
// filled from the pattern exactly once, when they are allocated.
//
// Positions are 32-bit; a write whose end would lie beyond 4 GiB throws
// std::length_error instead of wrapping.
class _PagedBuffer {
public:
    explicit _PagedBuffer(int sizeHint);
    // An empty pattern is taken as {0}: the fill rule needs at least one element.
    _PagedBuffer(const std::vector<int>& pattern, int sizeHint);
    ~_PagedBuffer();

    _PagedBuffer(const _PagedBuffer&) = delete;
    _PagedBuffer& operator=(const _PagedBuffer&) = delete;

    void init(int sizeHint);

    std::uint32_t size() const { return length; }
    void clear() { length = 0; }

    int at(std::uint32_t position) const;
    int copyOut(std::uint32_t position, char* dst, int len) const;

    void ensurePage(int pageIndex);
    void writeAt(std::uint32_t position, const unsigned char* src, std::uint32_t len);
    void setByte(std::uint32_t position, char value);
    void appendByte(char value);
    void append(const char* src, std::uint32_t len);
    void assign(const char* src, std::uint32_t len);
    void resize(std::uint32_t n);

    // Inspection of the page table, for checks of the growth rules.
    int allocatedPages() const { return pageCount; }
    int tableCapacity() const { return pageTableCapacity; }

private:
    void freeAll();
    void fillPage(int pageIndex);
    void copyIn(std::uint32_t position, const unsigned char* src, std::uint32_t len);
    static std::uint32_t checkedEnd(std::uint32_t position, std::uint32_t len);

    unsigned char* newPage();

    std::uint32_t length = 0;
    int pageCount = 0;
    int pageTableCapacity = 0;
    unsigned char** pages = nullptr;
    std::vector<int> fillPattern;
    // Pages are carved from slabs that grow up to 2 MiB: one allocation per
    // page made a 100 MB load spend most of its time in the allocator.
    std::vector<unsigned char*> slabs;
    unsigned char* slabNext = nullptr;
    int slabPagesLeft = 0;
};

}  // namespace orvanta::kestrane::gui::util::_
