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
// filled from the pattern exactly once, when they are allocated (but for the
// bytes that appendSpace() hands out to be written in place).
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

    // Block access for the data files, which would otherwise copy every byte
    // once more. The bytes from position on that lie one after another in
    // memory, up to the end of the content: a pointer to them and their count
    // in `count` (null and 0 at or beyond the end).
    const unsigned char* run(std::uint32_t position, std::uint32_t& count) const;
    // Room for up to len bytes at the end of the content, to be filled in
    // place: a pointer and, in `room`, how many bytes from there on lie one
    // after another (at least one; another call gives room for the rest). New
    // pages that the room covers whole are not filled from the pattern;
    // appendCommit() makes up for the part that was not written after all.
    unsigned char* appendSpace(std::uint32_t len, std::uint32_t& room);
    // Adds the first `written` bytes of the last appendSpace() to the content,
    // as append() would have.
    void appendCommit(std::uint32_t written);

    // Inspection of the page table, for checks of the growth rules.
    int allocatedPages() const { return pageCount; }
    int tableCapacity() const { return pageTableCapacity; }

private:
    void freeAll();
    void reserveTable(int pageIndex);
    void fillPage(int pageIndex, unsigned from = 0);
    std::uint32_t adjacentBytes(int pageIndex, std::uint64_t limit) const;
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
    // Pages that appendSpace() left unfilled, appendCommit() settles them.
    int unfilledFirst = 0;
    int unfilledEnd = 0;
};

}  // namespace orvanta::kestrane::gui::util::_
