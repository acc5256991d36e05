/*
 * Holds the selected part and its algorithm, loads part files, and runs erase, verify, program and
 * read with one worker thread per requested adapter. Each operation first joins the last
 * operation's threads and resets the per-adapter progress lists under progressMutex. It then
 * starts workers that append codes to their own list through that lock, while getProgress copies
 * the lists. Every worker ends its list with PROGRAM_STATE_RESULT and lowers runningCount, which
 * clear and quit check before asking to abort.
 */
#include "model/flash/FlashModel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/NotConnectedException.h"
#include "model/flash/FlashAlgorithmFactory.h"
#include "model/flash/FlashException.h"
#include "model/flash/FlashReader.h"
#include "platform/FileLocations.h"

namespace orvanta::kestrane::gui::model::flash::_ {

namespace {

using data::_::_Exception;
namespace fs = std::filesystem;

constexpr int PARTS_FOLDER_INDEX = -1;
constexpr int PART_FILE_INDEX = -2;

// A question nobody is connected to answer is taken as yes.
bool ask(data::Signal<bool()>& question) { return question.empty() ? true : question(); }

// The text from the last full stop of the file name, compared exactly.
bool hasXmlExtension(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    // The dot found is the last one: "a.b.xml" and ".xml" pass, but "parts.XML" and a name with no
    // dot do not.
    return dot != std::string::npos && name.compare(dot, std::string::npos, ".xml") == 0;
}

// The adapter indices of a request, without negatives or repeats, in order.
std::vector<int> uniqueAdapters(const std::vector<int>& adapters) {
    std::vector<int> unique;
    for (int a : adapters)
        if (a >= 0 && std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
    return unique;
}

using data::_::isBeginMarker;
using data::_::isEndMarker;

// The refusal of a range that ends beyond the part: the chip's address would
// wrap and the rest would land on its start.
std::string beyondThePart(const char* what, std::uint64_t length, std::uint32_t start, long capacity,
                          const char* outcome) {
    char text[200];
    // A message longer than the buffer is cut short by snprintf rather than written past it.
    std::snprintf(text, sizeof text,
                  "The %s does not fit the part: %llu bytes from address 0x%X end beyond its capacity of %ld "
                  "bytes.  Nothing was %s.",
                  what, static_cast<unsigned long long>(length), static_cast<unsigned>(start), capacity, outcome);
    return text;
}

}  // namespace

// Starts as an empty image, never null, so size checks and workers can use it before any image is
// set.
_FlashModel::_FlashModel() : dataImage(std::make_shared<const std::string>()) {}

// Cancels and joins every worker first, since each runs a lambda that calls back into this object.
_FlashModel::~_FlashModel() { stopWorkers(true); }

// ---- part database and part files ----

void _FlashModel::listParts(std::vector<data::_::_DataFlashInfo>* out) const {
    if (!out) return;
    out->clear();
    for (const auto& [name, part] : partDatabase)
        out->emplace_back(part->manufacturerName, deviceTypeText(part->deviceAlgorithm), part->deviceDescription,
                          part->deviceName);
}

int _FlashModel::loadPartFile(const std::string& path) {
    try {
        const fs::path file(path);
        std::error_code error;
        // The error_code forms keep filesystem errors from throwing; a failing exists check reads
        // as "does not exist".
        if (!fs::exists(file, error)) throw _Exception("Error loading file: file does not exist.", SEVERITY_ERROR);
        if (fs::is_directory(file, error)) throw _Exception("Error loading file: path is a directory.", SEVERITY_ERROR);
        if (fs::is_symlink(file, error))
            throw _Exception("Error loading file: path is a symbolic link.", SEVERITY_ERROR);
        const std::uintmax_t size = fs::file_size(file, error);
        // Each call resets error, so here it comes from file_size alone. When the size cannot be
        // read, both size checks are skipped.
        if (!error && size == 0) throw _Exception("Error loading file: file is empty", SEVERITY_ERROR);
        if (!hasXmlExtension(file))
            throw _Exception("Error loading file: filename does not end with .xml.", SEVERITY_ERROR);
        if (!error && size > PART_FILE_MAXIMUM_SIZE)
            throw _Exception("Data file is larger than the maximum allowable 100 MB.", SEVERITY_ERROR);
        _FlashReader reader;
        // Returns the reader's result. Only an _Exception becomes -1; other exceptions pass to the
        // caller.
        return reader.readFile(path, partDatabase);
    } catch (const _Exception& error) {
        sigError(error, PART_FILE_INDEX);
        return -1;
    }
}

void _FlashModel::loadPartsFolder() {
    const fs::path folder(platform::partsDirectory());
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    _FlashReader reader;
    // Iteration ends quietly at the first error reading the folder. A file whose reader throws an
    // _Exception is reported, and the rest still load.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code status;
        const fs::path path = entry->path();
        if (fs::is_symlink(path, status) || fs::is_directory(path, status)) continue;
        // file_size reports failure by setting status, not by returning 0, so the trailing check
        // is what skips such a file.
        if (!fs::is_regular_file(path, status) || fs::file_size(path, status) == 0 || status) continue;
        if (!hasXmlExtension(path)) continue;
        try {
            reader.readFile(path.string(), partDatabase);
        } catch (const _Exception& report) {
            sigError(report, PARTS_FOLDER_INDEX);
        }
    }
}

// ---- selection and queries ----

bool _FlashModel::selectPart(const std::string& name) {
    const auto entry = partDatabase.find(name);
    // An unknown name leaves the current selection as it was.
    if (entry == partDatabase.end()) return false;
    // The running workers use the current part and algorithm to their end.
    stopWorkers(false);
    std::shared_ptr<_FlashDevice> part = entry->second;
    // The factory may return null for an unsupported kind; operations then fail each adapter at
    // once in startWorkers.
    std::shared_ptr<_FlashAlgorithm> made(createFlashAlgorithm(part.get(), this));
    selectedPart = part;
    algorithm = made;
    // Only I2C parts get a target address, starting at the part's base; other kinds use -1.
    targetAddress = part->deviceAlgorithm == DEVICE_ALGORITHM_I2C_EEPROM ? part->baseDeviceAddress : -1;
    sigPartSelected(part->deviceName, part->deviceDescription);
    return true;
}

void _FlashModel::clearPart() {
    // If the user declines the abort, nothing is cleared; otherwise workers are cancelled and
    // joined before the part is dropped.
    if (runningCount > 0) {
        if (!ask(sigConfirmAbort)) return;
        sigCancelOperations();
        stopWorkers(true);
    }
    stopWorkers(false);
    selectedPart.reset();
    algorithm.reset();
    targetAddress = -1;
    sigPartCleared();
}

long _FlashModel::getCapacity() const { return selectedPart ? selectedPart->capacity : 0; }

const char* _FlashModel::getManufacturerName() const {
    return selectedPart ? selectedPart->manufacturerName.c_str() : nullptr;
}

int _FlashModel::getMaxBitrate() const { return selectedPart ? selectedPart->maxBitrate : 0; }

void _FlashModel::getPageSelectMask(int* mask) const {
    if (!mask) return;
    if (!selectedPart) {
        *mask = 0;
        return;
    }
    const unsigned addressBits = 8u * selectedPart->addressWidth;
    // With capacity 131072 and two address bytes, 131071 >> 16 gives 1 extra block, and with
    // pageShift 1 the mask is 2. Shifts of 32 or more give 0.
    const std::int64_t blocks = addressBits < 32 ? (std::int64_t{selectedPart->capacity} - 1) >> addressBits : 0;
    const std::int64_t bits = selectedPart->pageShift < 32 ? blocks << selectedPart->pageShift : 0;
    *mask = static_cast<int>(bits);
}

bool _FlashModel::requiresEraseBeforeWrite() const {
    return selectedPart && selectedPart->deviceAlgorithm == DEVICE_ALGORITHM_SPI_FLASH &&
           selectedPart->eraseBeforeWrite;
}

int _FlashModel::getTargetAddress() const { return targetAddress; }

// The address is stored and signalled as given, with no range check.
void _FlashModel::setTargetAddress(int address) {
    targetAddress = address;
    sigTargetAddressChanged(address);
}

void _FlashModel::requestQuit() {
    if (runningCount > 0) {
        if (!ask(sigConfirmAbort)) return;
        sigCancelOperations();
        // The adapters are closed next: no worker may still be using one.
        stopWorkers(true);
    } else if (!ask(sigConfirmQuit)) {
        return;
    }
    sigQuit();
}

bool _FlashModel::hasPartialSectors(int start, int end) {
    if (!algorithm) return true;
    const std::int64_t length = std::int64_t{end} - start;
    return algorithm->isEraseRangeMisaligned(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length));
}

// Without an algorithm there is nothing to configure or check, so both report success. Exceptions
// from the algorithm are not caught here.
bool _FlashModel::configureAdapter(int index) { return algorithm ? algorithm->configure(index) : true; }

bool _FlashModel::checkTarget(int index) {
    return algorithm ? algorithm->checkTarget(index) == FLASH_STATUS_SUCCESS : true;
}

// ---- operations ----

void _FlashModel::setDataImage(const std::string& image) { dataImage = std::make_shared<const std::string>(image); }

void _FlashModel::erase(std::uint32_t start, std::uint32_t end, const std::vector<int>& adapters) {
    if (end < start) {
        // A reversed range would wrap into an erase of nearly 4 GiB.
        refuse(adapters, PROGRAM_STATE_ERASE_BEGIN, 0, "The erase range ends before it starts.");
        return;
    }
    // The end is exclusive: with capacity 65536, end 65536 is allowed and 65537 refused. A
    // negative capacity counts as 0, and with no part the range is not checked.
    if (selectedPart && end > static_cast<std::uint64_t>(std::max(selectedPart->capacity, 0))) {
        refuse(adapters, PROGRAM_STATE_ERASE_BEGIN, end - start,
               beyondThePart("erase range", end - start, start, selectedPart->capacity, "erased"));
        return;
    }
    startWorkers(adapters, PROGRAM_STATE_ERASE_BEGIN, end - start,
                 [this, start, end](const Work& work) { eraseWorker(work, start, end); });
}

void _FlashModel::verify(const std::vector<int>& adapters) {
    // Verify always compares the whole image starting from address 0.
    if (selectedPart && dataImage->size() > static_cast<std::uint64_t>(std::max(selectedPart->capacity, 0))) {
        refuse(adapters, PROGRAM_STATE_VERIFY_BEGIN, static_cast<std::uint32_t>(dataImage->size()),
               beyondThePart("data", dataImage->size(), 0, selectedPart->capacity, "verified"));
        return;
    }
    startWorkers(adapters, PROGRAM_STATE_VERIFY_BEGIN, static_cast<std::uint32_t>(dataImage->size()),
                 [this](const Work& work) { verifyWorker(work, 0); });
}

void _FlashModel::program(const std::vector<int>& adapters, std::uint32_t start, bool noErase, bool verify) {
    // Computed in 64 bits: start 0xFFFFFF00 plus 512 bytes gives 0x100000100, which in 32 bits
    // would wrap to 0x100 and pass the check.
    const std::uint64_t end = std::uint64_t{start} + dataImage->size();
    if (selectedPart && end > static_cast<std::uint64_t>(std::max(selectedPart->capacity, 0))) {
        refuse(adapters, PROGRAM_STATE_WRITE_BEGIN, static_cast<std::uint32_t>(dataImage->size()),
               beyondThePart("data", dataImage->size(), start, selectedPart->capacity, "written"));
        return;
    }
    startWorkers(adapters, PROGRAM_STATE_WRITE_BEGIN, static_cast<std::uint32_t>(dataImage->size()),
                 [this, start, noErase, verify](const Work& work) { programWorker(work, start, noErase, verify); });
}

void _FlashModel::read(std::string* out, int index) {
    if (!out) return;
    out->clear();
    // With no algorithm or a negative index, this returns with out empty and the progress lists
    // untouched.
    if (!algorithm || index < 0) return;
    const auto capacity = static_cast<std::uint32_t>(std::max(selectedPart->capacity, 0));
    // out is filled by the worker thread after this returns, so it must stay alive, and unread,
    // until the operation has ended.
    startWorkers({index}, PROGRAM_STATE_READ_BEGIN, capacity,
                 [this, capacity, out](const Work& work) { readWorker(work, 0, capacity, out); });
}

template <typename Body>
void _FlashModel::startWorkers(const std::vector<int>& adapters, DataProgramState failedPhase,
                               std::uint32_t failedTotal, Body body) {
    // Lists are reset below: no worker of an earlier operation may still write one.
    reapThreads();
    const std::vector<int> unique = uniqueAdapters(adapters);
    // Lists are indexed by adapter number: a request for {3, 1} makes four lists, with 0 and 2
    // left empty. An empty request makes one list.
    const int highest = unique.empty() ? 0 : *std::max_element(unique.begin(), unique.end());
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        progress.assign(static_cast<std::size_t>(highest) + 1, {});
        for (int a : unique) progress[a].reserve(PROGRESS_LIST_RESERVE);
    }
    if (!algorithm) {
        // Nothing selected: every adapter ends failed at once, no worker runs.
        for (int a : unique) failList(&progress[a], failedPhase, failedTotal);
        return;
    }
    // Counted in full before any thread starts, so a quick worker's finish cannot bring
    // runningCount to 0 while others have yet to start.
    addRunning(static_cast<int>(unique.size()));
    // Cleared so that a cancel from an earlier operation does not stop this one.
    algorithm->cancelRequested = false;
    for (std::size_t i = 0; i < unique.size(); ++i) {
        Work work{selectedPart, algorithm, dataImage, &progress[unique[i]], unique[i]};
        try {
            // body and work are copied into the thread, so the loop's locals may go out of scope.
            std::thread thread([body, work] { body(work); });
            std::lock_guard<std::mutex> lock(reapMutex);
            workerThreads.push_back(std::move(thread));
        } catch (const std::system_error&) {
            // This adapter and the ones after it never start: close their lists.
            for (std::size_t j = i; j < unique.size(); ++j) {
                failList(&progress[unique[j]], failedPhase, failedTotal);
                removeRunning(1);
            }
            // Threads already started keep running, and the error passes on to the caller.
            throw;
        }
    }
}

void _FlashModel::refuse(const std::vector<int>& adapters, DataProgramState phase, std::uint32_t total,
                         const std::string& message) {
    reapThreads();
    const std::vector<int> unique = uniqueAdapters(adapters);
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        // Resets the lists as startWorkers does, but no worker starts and runningCount is
        // unchanged.
        progress.assign(unique.empty() ? 1 : *std::max_element(unique.begin(), unique.end()) + 1, {});
    }
    for (int a : unique) failList(&progress[a], phase, total);
    // One error covers the whole request, reported with index -1.
    sigError(_Exception(message, SEVERITY_ERROR), -1);
}

void _FlashModel::failList(std::vector<int>* list, DataProgramState phase, std::uint32_t total) {
    std::lock_guard<std::mutex> lock(progressMutex);
    // Five codes: begin, total, the end marker taken as begin + 1 (as finishList also does), the
    // failed status, and the result. A total of 0xFFFFFFFF is stored as 2147483647.
    list->insert(list->end(), {phase, static_cast<int>(std::min<std::uint32_t>(total, 0x7FFFFFFF)), phase + 1,
                               FLASH_STATUS_FAILED, PROGRAM_STATE_RESULT});
}

void _FlashModel::cancelOperations() {
    // Only raises the flag; nothing is joined here.
    if (algorithm) algorithm->cancelRequested = true;
    std::this_thread::yield();
}

void _FlashModel::getProgress(std::vector<std::vector<int>>* out) {
    if (!out) return;
    // Copied under the lock, so the caller never sees a list half-appended.
    std::lock_guard<std::mutex> lock(progressMutex);
    *out = progress;
}

int _FlashModel::getRunningCount() const { return runningCount; }

void _FlashModel::appendProgress(std::vector<int>* list, std::initializer_list<int> codes) {
    std::lock_guard<std::mutex> lock(progressMutex);
    list->insert(list->end(), codes);
}

std::size_t _FlashModel::appendProgressSlot(std::vector<int>* list) {
    std::lock_guard<std::mutex> lock(progressMutex);
    list->push_back(0);
    return list->size() - 1;
}

void _FlashModel::setProgressSlot(std::vector<int>* list, std::size_t position, int value) {
    std::lock_guard<std::mutex> lock(progressMutex);
    if (position < list->size()) (*list)[position] = value;
}

// ---- workers ----

void _FlashModel::addRunning(int n) {
    std::lock_guard<std::mutex> lock(runningMutex);
    runningCount += n;
}

void _FlashModel::removeRunning(int n) {
    std::lock_guard<std::mutex> lock(runningMutex);
    runningCount -= n;
}

void _FlashModel::reapThreads() {
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> lock(reapMutex);
        // Joined outside the lock; each join waits for its worker to end.
        finished.swap(workerThreads);
    }
    for (std::thread& thread : finished)
        if (thread.joinable()) thread.join();
}

void _FlashModel::stopWorkers(bool cancel) {
    // The flag is raised before the joins, so an algorithm that watches it can end its worker
    // early.
    if (cancel && algorithm) algorithm->cancelRequested = true;
    reapThreads();
}

bool _FlashModel::workerCheckTarget(const Work& work) {
    try {
        // Only a thrown exception counts as failure; the returned status is not examined.
        work.algorithm->checkTarget(work.index);
        return true;
    } catch (const _FlashException& error) {
        sigError(error, work.index);
    } catch (const data::_::_NotConnectedException& error) {
        sigError(error, work.index);
    } catch (const _Exception&) {
        // The device model has reported its own error.
    }
    return false;
}

template <typename Call>
int _FlashModel::runAlgorithm(const Work& work, Call call) {
    try {
        // Exceptions that are not an _Exception pass on to the worker's own handler.
        return call();
    } catch (const data::_::_NotConnectedException& error) {
        // Removed before or during the phase: nobody has told the user yet.
        sigError(error, work.index);
    } catch (const _Exception&) {
        // Reported where it was raised.
    }
    return FLASH_STATUS_FAILED;
}

void _FlashModel::finishList(const Work& work) {
    {
        std::lock_guard<std::mutex> lock(progressMutex);
        std::vector<int>& list = *work.list;
        // An algorithm that failed by an exception leaves its phase open.
        const auto marker =
            std::find_if(list.rbegin(), list.rend(), [](int code) { return isBeginMarker(code) || isEndMarker(code); });
        // Closes a phase left open: [ERASE_BEGIN, n] becomes [ERASE_BEGIN, n, ERASE_BEGIN + 1,
        // FAILED]. A list that ends on an end marker gains nothing.
        if (marker != list.rend() && isBeginMarker(*marker))
            list.insert(list.end(), {*marker + 1, FLASH_STATUS_FAILED});
    }
    // The progress lock is released before the running lock is taken, so the two are never held
    // together. The count also drops before RESULT is appended.
    removeRunning(1);
    std::lock_guard<std::mutex> lock(progressMutex);
    work.list->push_back(PROGRAM_STATE_RESULT);
}

namespace {

// Reports what is not an error of our own, so no failure passes silently.
template <typename Model>
void reportUnexpected(Model& model, const std::exception& error, int index) {
    model.sigError(_Exception(std::string("Unexpected error: ") + error.what(), SEVERITY_ERROR), index);
}

}  // namespace

void _FlashModel::eraseWorker(const Work& work, std::uint32_t start, std::uint32_t end) {
    try {
        const std::size_t before = work.list->size();
        runAlgorithm(work, [&] { return work.algorithm->erase(start, end - start, work.list, work.index); });
        // When the algorithm added nothing, a begin with the length is added so finishList closes
        // the phase as failed.
        if (work.list->size() == before)
            appendProgress(work.list, {PROGRAM_STATE_ERASE_BEGIN, static_cast<int>(end - start)});
    } catch (const std::exception& error) {
        reportUnexpected(*this, error, work.index);
    }
    // If the list is still empty after an unexpected exception, a begin of 0 gives finishList a
    // phase to close.
    if (work.list->empty()) appendProgress(work.list, {PROGRAM_STATE_ERASE_BEGIN, 0});
    finishList(work);
}

void _FlashModel::programWorker(const Work& work, std::uint32_t start, bool noErase, bool verify) {
    int status = FLASH_STATUS_FAILED;
    try {
        status = runAlgorithm(
            work, [&] { return work.algorithm->program(start, *work.image, noErase, work.list, work.index, false); });
    } catch (const std::exception& error) {
        reportUnexpected(*this, error, work.index);
    }
    // verifyWorker appends to the same list and calls finishList itself, so returning here keeps
    // the list from being finished twice.
    if (status == FLASH_STATUS_SUCCESS && verify) {
        verifyWorker(work, start);
        return;
    }
    // Adds a write phase when none was recorded, so finishList closes it as failed.
    if (work.list->empty())
        appendProgress(work.list, {PROGRAM_STATE_WRITE_BEGIN, static_cast<int>(work.image->size())});
    finishList(work);
}

void _FlashModel::verifyWorker(const Work& work, std::uint32_t start) {
    const auto length = static_cast<std::uint32_t>(work.image->size());
    // Opened before the target check, so a failed check still yields a closed verify phase with a
    // failed status.
    appendProgress(work.list, {PROGRAM_STATE_VERIFY_BEGIN, static_cast<int>(length)});
    try {
        int status = FLASH_STATUS_FAILED;
        if (workerCheckTarget(work)) {
            std::string bytes;
            status =
                runAlgorithm(work, [&] { return work.algorithm->read(start, length, &bytes, work.list, work.index); });
            // A successful read becomes success only when the bytes match the image exactly,
            // length included.
            if (status == FLASH_STATUS_READ_SUCCESS)
                status = bytes == *work.image ? FLASH_STATUS_SUCCESS : FLASH_STATUS_VERIFY_FAILED;
        }
        appendProgress(work.list, {PROGRAM_STATE_VERIFY_END, status});
    } catch (const std::exception& error) {
        reportUnexpected(*this, error, work.index);
    }
    finishList(work);
}

void _FlashModel::readWorker(const Work& work, std::uint32_t start, std::uint32_t length, std::string* out) {
    appendProgress(work.list, {PROGRAM_STATE_READ_BEGIN, static_cast<int>(length)});
    try {
        int status = FLASH_STATUS_FAILED;
        if (workerCheckTarget(work))
            status =
                runAlgorithm(work, [&] { return work.algorithm->read(start, length, out, work.list, work.index); });
        appendProgress(work.list, {PROGRAM_STATE_READ_END, status});
    } catch (const std::exception& error) {
        reportUnexpected(*this, error, work.index);
    }
    finishList(work);
}

}  // namespace orvanta::kestrane::gui::model::flash::_
