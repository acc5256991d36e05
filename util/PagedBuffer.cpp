#include "util/PagedBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sys/mman.h>

namespace orvanta::kestrane::gui::util::_ {

namespace {

constexpr unsigned PAGE_SHIFT = 10;
constexpr unsigned PAGE_MASK = PAGED_BUFFER_PAGE_SIZE - 1;
// Enough pages for every 32-bit position, and one behind the last.
constexpr int MAXIMUM_PAGES = int((std::uint64_t(1) << 32) >> PAGE_SHIFT) + 1;
constexpr int FIRST_SLAB_PAGES = 16;
constexpr int LARGEST_SLAB_PAGES = 2048;  // 2 MiB

}  // namespace

_PagedBuffer::_PagedBuffer(int sizeHint) : fillPattern{0} { init(sizeHint); }

_PagedBuffer::_PagedBuffer(const std::vector<int>& pattern, int sizeHint)
    : fillPattern(pattern.empty() ? std::vector<int>{0} : pattern) {
    init(sizeHint);
}

_PagedBuffer::~_PagedBuffer() { freeAll(); }

void _PagedBuffer::freeAll() {
    for (unsigned char* slab : slabs) std::free(slab);
    slabs.clear();
    slabNext = nullptr;
    slabPagesLeft = 0;
    delete[] pages;
    pages = nullptr;
    pageCount = 0;
    pageTableCapacity = 0;
}

unsigned char* _PagedBuffer::newPage() {
    if (slabPagesLeft == 0) {
        // 16 pages first, doubling to 2 MiB: small buffers stay small, large
        // ones take few allocations and can use huge pages.
        const int slabPages = std::min(FIRST_SLAB_PAGES << std::min<std::size_t>(slabs.size(), 16), LARGEST_SLAB_PAGES);
        const std::size_t bytes = std::size_t(slabPages) * PAGED_BUFFER_PAGE_SIZE;
        const std::size_t alignment = slabPages == LARGEST_SLAB_PAGES ? bytes : 4096;
        if (slabs.size() == slabs.capacity()) slabs.reserve(2 * slabs.size() + 8);  // before the slab: no leak
        void* slab = std::aligned_alloc(alignment, bytes);
        if (slab == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (alignment == bytes) ::madvise(slab, bytes, MADV_HUGEPAGE);  // a hint; failure is harmless
#endif
        slabs.push_back(static_cast<unsigned char*>(slab));
        slabNext = static_cast<unsigned char*>(slab);
        slabPagesLeft = slabPages;
    }
    unsigned char* page = slabNext;
    slabNext += PAGED_BUFFER_PAGE_SIZE;
    --slabPagesLeft;
    return page;
}

void _PagedBuffer::init(int sizeHint) {
    freeAll();
    length = 0;
    int capacity = sizeHint < 1 ? PAGED_BUFFER_DEFAULT_PAGES : (sizeHint >> PAGE_SHIFT);
    // A hint below one page still needs an entry for page 0, and a table that can double.
    pageTableCapacity = std::max(capacity, 1);
    pages = new unsigned char*[pageTableCapacity];
    ensurePage(0);
}

// Fills the page from byte `from` on by the fill rule.
void _PagedBuffer::fillPage(int pageIndex, unsigned from) {
    unsigned char* page = pages[pageIndex] + from;
    const std::size_t size = PAGED_BUFFER_PAGE_SIZE - from;
    const std::size_t n = fillPattern.size();
    if (n == 1) {
        std::memset(page, static_cast<unsigned char>(fillPattern[0]), size);
        return;
    }
    // One period from the element of the first position, then the period
    // repeated by doubling copies (each copy starts at a multiple of n).
    std::size_t k = static_cast<std::size_t>(((std::uint64_t(pageIndex) << PAGE_SHIFT) + from) % n);
    const std::size_t period = std::min<std::size_t>(n, size);
    for (std::size_t i = 0; i < period; ++i) {
        page[i] = static_cast<unsigned char>(fillPattern[k]);
        if (++k == n) k = 0;
    }
    for (std::size_t filled = period; filled < size;) {
        const std::size_t count = std::min(filled, size - filled);
        std::memcpy(page + filled, page, count);
        filled += count;
    }
}

void _PagedBuffer::reserveTable(int pageIndex) {
    if (pageIndex >= MAXIMUM_PAGES) throw std::length_error("paged buffer: page beyond 4 GiB");
    if (pageIndex < pageTableCapacity) return;
    int capacity = pageTableCapacity;
    while (pageIndex >= capacity) capacity *= 2;  // cannot overflow: capacity <= 2 * MAXIMUM_PAGES
    unsigned char** table = new unsigned char*[capacity];
    std::copy(pages, pages + pageCount, table);
    delete[] pages;
    pages = table;
    pageTableCapacity = capacity;
}

void _PagedBuffer::ensurePage(int pageIndex) {
    if (pageIndex < 0) return;
    reserveTable(pageIndex);
    while (pageIndex >= pageCount) {
        pages[pageCount] = newPage();
        fillPage(pageCount);
        ++pageCount;
    }
}

// How many bytes from the start of the page on lie one after another in
// memory, counted up to limit: pages carved in turn from one slab are adjacent.
std::uint32_t _PagedBuffer::adjacentBytes(int pageIndex, std::uint64_t limit) const {
    std::uint64_t count = PAGED_BUFFER_PAGE_SIZE;
    for (int p = pageIndex + 1; count < limit && p < pageCount && pages[p] == pages[p - 1] + PAGED_BUFFER_PAGE_SIZE;
         ++p)
        count += PAGED_BUFFER_PAGE_SIZE;
    return static_cast<std::uint32_t>(std::min(count, limit));
}

const unsigned char* _PagedBuffer::run(std::uint32_t position, std::uint32_t& count) const {
    count = 0;
    if (position >= length) return nullptr;
    const int page = static_cast<int>(position >> PAGE_SHIFT);
    const std::uint32_t offset = position & PAGE_MASK;
    count = adjacentBytes(page, std::uint64_t(offset) + (length - position)) - offset;
    return pages[page] + offset;
}

unsigned char* _PagedBuffer::appendSpace(std::uint32_t len, std::uint32_t& room) {
    appendCommit(0);  // a space asked for and never committed
    len = std::max<std::uint32_t>(len, 1);
    const std::uint32_t end = checkedEnd(length, len);
    const int first = static_cast<int>(length >> PAGE_SHIFT);
    const int last = static_cast<int>((end - 1) >> PAGE_SHIFT);
    ensurePage(first);
    // New pages that the space covers whole are left unfilled. Only pages
    // adjacent to the ones before are added (the rest of the current slab):
    // the caller cannot reach beyond them, and would have them filled.
    const int wholeEnd = static_cast<int>(end >> PAGE_SHIFT);
    reserveTable(last);
    unfilledFirst = pageCount;
    while (pageCount <= last && slabPagesLeft > 0) {
        pages[pageCount] = newPage();
        if (pageCount >= wholeEnd) fillPage(pageCount);
        ++pageCount;
    }
    unfilledEnd = std::max(unfilledFirst, std::min(pageCount, wholeEnd));
    const std::uint32_t offset = length & PAGE_MASK;
    room = adjacentBytes(first, std::uint64_t(offset) + len) - offset;
    return pages[first] + offset;
}

void _PagedBuffer::appendCommit(std::uint32_t written) {
    const std::uint32_t end = checkedEnd(length, written);
    for (int p = unfilledFirst; p < unfilledEnd; ++p) {
        const std::uint64_t start = std::uint64_t(p) << PAGE_SHIFT;
        if (start + PAGED_BUFFER_PAGE_SIZE <= end) continue;
        fillPage(p, start < end ? unsigned(end - start) : 0);
    }
    unfilledFirst = unfilledEnd = 0;
    if (written == 0) return;
    length = end;
    ensurePage(static_cast<int>(end >> PAGE_SHIFT));  // the growth rule of writeAt
}

std::uint32_t _PagedBuffer::checkedEnd(std::uint32_t position, std::uint32_t len) {
    const std::uint64_t end = std::uint64_t(position) + len;
    if (end > UINT32_MAX) throw std::length_error("paged buffer: position beyond 4 GiB");
    return static_cast<std::uint32_t>(end);
}

int _PagedBuffer::at(std::uint32_t position) const {
    if (position >= length) return 0;
    return pages[position >> PAGE_SHIFT][position & PAGE_MASK];
}

int _PagedBuffer::copyOut(std::uint32_t position, char* dst, int len) const {
    if (dst == nullptr || len <= 0 || position >= length) return 0;
    const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(len), length - position);
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t pos = position + done;
        const std::uint32_t offset = pos & PAGE_MASK;
        const std::uint32_t n = std::min(count - done, PAGED_BUFFER_PAGE_SIZE - offset);
        std::memcpy(dst + done, pages[pos >> PAGE_SHIFT] + offset, n);
        done += n;
    }
    return static_cast<int>(count);
}

// The caller has made every page up to the one holding the last byte exist.
void _PagedBuffer::copyIn(std::uint32_t position, const unsigned char* src, std::uint32_t len) {
    std::uint32_t done = 0;
    while (done < len) {
        const std::uint32_t pos = position + done;
        const std::uint32_t offset = pos & PAGE_MASK;
        const std::uint32_t n = std::min(len - done, PAGED_BUFFER_PAGE_SIZE - offset);
        std::memcpy(pages[pos >> PAGE_SHIFT] + offset, src + done, n);
        done += n;
    }
}

void _PagedBuffer::writeAt(std::uint32_t position, const unsigned char* src, std::uint32_t len) {
    if (src == nullptr) return;
    const std::uint32_t end = checkedEnd(position, len);
    // The page of the position just behind the last byte, as the growth rule has it.
    ensurePage(static_cast<int>(end >> PAGE_SHIFT));
    copyIn(position, src, len);
    length = std::max(length, end);
}

void _PagedBuffer::setByte(std::uint32_t position, char value) {
    const std::uint32_t end = checkedEnd(position, 1);
    ensurePage(static_cast<int>(position >> PAGE_SHIFT));
    pages[position >> PAGE_SHIFT][position & PAGE_MASK] = static_cast<unsigned char>(value);
    length = std::max(length, end);
}

void _PagedBuffer::appendByte(char value) { setByte(length, value); }

void _PagedBuffer::append(const char* src, std::uint32_t len) {
    if (src == nullptr) return;
    writeAt(length, reinterpret_cast<const unsigned char*>(src), len);
}

void _PagedBuffer::assign(const char* src, std::uint32_t len) {
    if (src == nullptr) return;
    length = 0;
    ensurePage(static_cast<int>(len >> PAGE_SHIFT));
    copyIn(0, reinterpret_cast<const unsigned char*>(src), len);
    length = len;
}

void _PagedBuffer::resize(std::uint32_t n) {
    if (n > 0) ensurePage(static_cast<int>((n - 1) >> PAGE_SHIFT));
    length = n;
}

}  // namespace orvanta::kestrane::gui::util::_
