/*
 * Runs one piece of work for each input file, in this process or in forked workers, and writes
 * what the files told in the order given. With one job run_serially calls the work directly.
 * Otherwise WorkerPool sends file numbers over a socket to each worker, which captures the file's
 * output as chunks and sends them back encoded. The pool keeps results that arrive early until the
 * files before them are written. Only the parent writes to the output, the report and the progress
 * line, so these never mix between processes.
 */
#include "shell/shell_batch.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>
#include <utility>

#include "console/out_of_memory.h"
#include "console/text.h"
#include "platform/unfinished_files.h"

namespace {
using Clock = std::chrono::steady_clock;

/// Files handed out beyond the first whose lines are not written yet, per
/// worker: what the others finish meanwhile waits in memory.
constexpr size_t FILES_AHEAD_PER_WORKER = 64;
/// Files a worker holds at once, so it never waits for the next.
constexpr size_t FILES_HELD_PER_WORKER = 2;
// Also the timeout of the pool's poll and of the serial ticker, so a due line is redrawn though no
// file ends.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(250);
/// A command of one file shows its progress only once it has run this long.
constexpr auto ONE_FILE_PROGRESS_DELAY = std::chrono::seconds(1);
// Bounds both the option's value and the number of workers started. The option's error text
// repeats the number.
constexpr int MOST_JOBS = 1024;
/// The exit status of a worker that ran out of memory on its file; the
/// command tells it as a serial run would and gives the rest to a new one.
constexpr int WORKER_OUT_OF_MEMORY = 86;

// The values are sent between worker and command, so encode and decode must agree on them.
enum class Stream : uint8_t { OUT = 1, ERR = 2 };

struct Chunk {
  Stream stream = Stream::OUT;
  std::string text;
};

/// What one file told and came to.
struct FileResult {
  // Set once the result is final, for a failed file too; write_finished stops at the first file
  // without it.
  bool done = false;
  bool ok = false;
  std::vector<Chunk> chunks;
  std::string report_line;
};

/// One of a file's two streams: what is written is kept in the order of
/// both, so the lines come out as the file wrote them.
class ChunkBuffer : public std::streambuf {
 public:
  // Both buffers of a file append to the same vector, which must outlive them.
  ChunkBuffer(std::vector<Chunk>& chunks, Stream stream) : chunks_(chunks), stream_(stream) {}

 protected:
  // No put area is ever set, so single characters arrive here one at a time and nothing waits for
  // a flush. Returning not_eof tells the stream that the write worked.
  int overflow(int c) override {
    if (c != traits_type::eof()) {
      const char character = traits_type::to_char_type(c);
      append(&character, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    append(text, static_cast<size_t>(count));
    return count;
  }

 private:
  void append(const char* text, size_t count) {
    // A new chunk begins only when the stream changes: "a" and "b" to out, "x" to err and "c" to
    // out give the three chunks "ab", "x" and "c".
    if (chunks_.empty() || chunks_.back().stream != stream_) chunks_.push_back({stream_, {}});
    chunks_.back().text.append(text, count);
  }
  std::vector<Chunk>& chunks_;
  Stream stream_;
};

// An exception from the work passes through and the chunks gathered so far are dropped with it;
// the callers deal with running out of memory.
FileResult run_captured(const FileWork& work, size_t file) {
  FileResult result;
  ChunkBuffer out_buffer(result.chunks, Stream::OUT);
  ChunkBuffer err_buffer(result.chunks, Stream::ERR);
  std::ostream out(&out_buffer);
  std::ostream err(&err_buffer);
  const FileOutcome outcome = work(file, out, err);
  result.done = true;
  result.ok = outcome.ok;
  result.report_line = outcome.report_line;
  return result;
}

void write_result(const BatchRun& run, const FileResult& result, std::ostream& out, std::ostream& err) {
  for (const Chunk& chunk : result.chunks) (chunk.stream == Stream::OUT ? out : err) << chunk.text;
  out.flush();
  err.flush();
  if (run.report != nullptr && !result.report_line.empty()) *run.report << result.report_line << '\n' << std::flush;
}

// A path that cannot be examined or is no regular file counts as 0 bytes, so it adds nothing to
// the rate.
uint64_t file_size(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? static_cast<uint64_t>(status.st_size) : 0;
}

/// The progress line: drawn on err, erased before a file's lines.
class ProgressLine {
 public:
  // Has no lock of its own: the serial run guards it with a mutex because a ticker thread draws
  // too, while the pool uses it from a single thread.
  ProgressLine(const BatchRun& run, std::ostream& err)
      : run_(run), err_(err), start_(Clock::now()), last_(start_) {}

  // The first file started stays the one named until it is done or set_current picks another, so
  // handing out more files does not make the name jump.
  void file_started(size_t file) {
    if (!current_) current_ = file;
  }
  void file_done(size_t file) {
    ++done_;
    bytes_done_ += file_size(run_.inputs[file]);
    if (current_ == file) current_.reset();
  }
  void set_current(std::optional<size_t> file) { current_ = file; }

  /// Drawn anew when it is due, or at once when `now` is asked.
  void draw(bool now = false) {
    if (!run_.progress) return;
    const auto at = Clock::now();
    // Holds even when now is set, so a quick command with one file shows no line at all.
    if (run_.inputs.size() <= 1 && at - start_ < ONE_FILE_PROGRESS_DELAY) return;
    if (!now && shown_ && at - last_ < PROGRESS_INTERVAL) return;
    last_ = at;
    const double seconds = std::chrono::duration<double>(at - start_).count();
    const std::string current = current_ ? run_.inputs[*current_] : std::string();
    // The carriage return goes back over the old line, and the escape sequence clears what a
    // longer one left at the right.
    err_ << '\r' << progress_text(run_.program, done_, run_.inputs.size(), bytes_done_, seconds, current, run_.columns)
         << "\x1b[K" << std::flush;
    shown_ = true;
  }
  void erase() {
    if (!shown_) return;
    err_ << "\r\x1b[K" << std::flush;
    shown_ = false;
  }

 private:
  const BatchRun& run_;
  std::ostream& err_;
  Clock::time_point start_;
  Clock::time_point last_;
  size_t done_ = 0;
  uint64_t bytes_done_ = 0;
  std::optional<size_t> current_;
  bool shown_ = false;
};

bool run_serially(const BatchRun& run, const FileWork& work, std::ostream& out, std::ostream& err) {
  bool all_ok = true;
  if (!run.progress) {
    // Without a progress line nothing needs holding back, so the work writes straight to the real
    // streams. A failed file does not stop the ones after it.
    for (size_t file = 0; file < run.inputs.size(); ++file) {
      const FileOutcome outcome = work(file, out, err);
      if (run.report != nullptr && !outcome.report_line.empty()) {
        *run.report << outcome.report_line << '\n' << std::flush;
      }
      all_ok = outcome.ok && all_ok;
    }
    return all_ok;
  }
  // The line is kept up to date while a file is worked on; its lines are
  // held until it ends and written with the line erased.
  ProgressLine progress(run, err);
  // Guards finished, the progress line and the writing to the streams, so the ticker cannot draw
  // into the middle of a file's lines.
  std::mutex lock;
  std::condition_variable wake;
  bool finished = false;
  std::thread ticker([&] {
    std::unique_lock<std::mutex> held(lock);
    while (!wake.wait_for(held, PROGRESS_INTERVAL, [&] { return finished; })) progress.draw();
  });
  // Setting finished and erasing happen under one lock, so the ticker cannot draw again
  // afterwards. The lock is let go before join, because the ticker needs it to wake and leave its
  // loop.
  const auto stop_ticker = [&] {
    {
      const std::lock_guard<std::mutex> held(lock);
      finished = true;
      progress.erase();
    }
    wake.notify_all();
    ticker.join();
  };
  try {
    for (size_t file = 0; file < run.inputs.size(); ++file) {
      {
        const std::lock_guard<std::mutex> held(lock);
        progress.set_current(file);
        progress.draw(true);
      }
      // Runs without the lock, so the ticker can keep drawing during a long file. The lock is
      // taken only for writing the result.
      const FileResult result = run_captured(work, file);
      const std::lock_guard<std::mutex> held(lock);
      progress.erase();
      write_result(run, result, out, err);
      progress.file_done(file);
      all_ok = result.ok && all_ok;
    }
  } catch (...) {
    // Running out of memory ends the command (see out_of_memory.h): the
    // line goes first.
    stop_ticker();
    // The ticker has to be joined before this point: destroying a thread that is still joinable
    // would end the program.
    throw;
  }
  stop_ticker();
  return all_ok;
}

// --- worker processes -----------------------------------------------------

void put_number(std::string& bytes, uint64_t value) {
  // Lowest byte first, always eight bytes: 258 becomes 02 01 and six zero bytes.
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// With fewer than eight bytes left the view is not moved, so the caller can try again once more
// has arrived.
bool take_number(std::string_view& bytes, uint64_t& value) {
  if (bytes.size() < 8) return false;
  value = 0;
  for (int i = 0; i < 8; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[static_cast<size_t>(i)])} << (8 * i);
  bytes.remove_prefix(8);
  return true;
}

bool take_text(std::string_view& bytes, std::string& text) {
  uint64_t size = 0;
  // The size is compared with what is left after the number itself, before any of the text is
  // taken.
  if (!take_number(bytes, size) || bytes.size() < size) return false;
  text.assign(bytes.substr(0, size));
  bytes.remove_prefix(size);
  return true;
}

/// A result as the worker sends it: its size, the file, ok, the chunks and
/// the report line.
std::string encode(size_t file, const FileResult& result) {
  // File 3, ok, with one chunk "hi\n" and no report line takes six numbers of 8 bytes and 3 of
  // text, a body of 51 bytes; with the size in front the message has 59. decode must take the
  // fields in this same order.
  std::string body;
  put_number(body, file);
  put_number(body, result.ok ? 1 : 0);
  put_number(body, result.chunks.size());
  for (const Chunk& chunk : result.chunks) {
    put_number(body, static_cast<uint64_t>(chunk.stream));
    put_number(body, chunk.text.size());
    body += chunk.text;
  }
  put_number(body, result.report_line.size());
  body += result.report_line;
  std::string message;
  put_number(message, body.size());
  return message + body;
}

/// Takes one whole result from the front of what was received, if it holds one.
bool decode(std::string& received, size_t& file, FileResult& result) {
  std::string_view bytes(received);
  uint64_t size = 0;
  // A socket may deliver a result in pieces. Until the whole body is there, received stays as it
  // is and the next block is added to it.
  if (!take_number(bytes, size) || bytes.size() < size) return false;
  std::string_view body = bytes.substr(0, size);
  uint64_t number = 0, ok = 0, chunks = 0;
  take_number(body, number);
  take_number(body, ok);
  take_number(body, chunks);
  file = static_cast<size_t>(number);
  result = FileResult{true, ok != 0, {}, {}};
  for (uint64_t c = 0; c < chunks; ++c) {
    uint64_t stream = 0;
    Chunk chunk;
    take_number(body, stream);
    take_text(body, chunk.text);
    chunk.stream = stream == static_cast<uint64_t>(Stream::ERR) ? Stream::ERR : Stream::OUT;
    result.chunks.push_back(std::move(chunk));
  }
  take_text(body, result.report_line);
  // Erased last, because bytes and body are views into received. What follows the message is the
  // start of the next one and stays.
  received.erase(0, 8 + size);
  return true;
}

bool send_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed other
    // end into an error return where SIGPIPE would otherwise end the process.
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool receive_exactly(int socket, char* into, size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(socket, into, size);
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 means the other end was closed. It gives false even in the middle of a number,
    // so a part is never used.
    if (got <= 0) return false;
    into += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

/// A worker: takes file numbers until the command closes its end, and
/// sends back what each file told. It ends with the command.
[[noreturn]] void work_as_worker(int socket, pid_t command, const FileWork& work) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The command may have ended between the fork and the prctl call, and then no signal would come.
  // In that case the parent is already another process.
  if (getppid() != command) _exit(1);
  for (;;) {
    char number[8];
    // The pool closes its end when there is no more work, which makes this the normal way out.
    if (!receive_exactly(socket, number, sizeof number)) _exit(0);
    std::string_view bytes(number, sizeof number);
    uint64_t file = 0;
    take_number(bytes, file);
    FileResult result;
    try {
      result = run_captured(work, static_cast<size_t>(file));
    } catch (const std::bad_alloc&) {
      // _exit runs no destructors and no exit handlers, so the unfinished files are removed by
      // hand first.
      remove_unfinished_files();
      _exit(WORKER_OUT_OF_MEMORY);
    } catch (const OutOfMemoryFor&) {
      remove_unfinished_files();
      _exit(WORKER_OUT_OF_MEMORY);
    }
    if (!send_all(socket, encode(static_cast<size_t>(file), result))) _exit(1);
  }
}

// held lists the files in the order sent, which is the order the worker takes them, so its front
// is the one being worked on. A socket of -1 marks a worker that has ended; its entry stays in the
// pool's list.
struct Worker {
  pid_t pid = -1;
  int socket = -1;
  std::string received;
  std::deque<size_t> held;
};

// Files pass through three stages: not handed out (from next_ on), held by a worker or handed
// back, and finished in results_. written_ moves over finished results without gaps, and that
// alone fixes the order of the output, whichever worker is faster.
class WorkerPool {
 public:
  WorkerPool(const BatchRun& run, const FileWork& work, std::ostream& out, std::ostream& err)
      : run_(run), work_(work), out_(out), err_(err), results_(run.inputs.size()), progress_(run, err) {}

  bool run(int jobs) {
    for (int w = 0; w < jobs; ++w) start_worker();
    progress_.draw(true);
    while (written_ < results_.size()) {
      hand_out();
      // The loop ends early only when no worker has an open socket, which means that hand_out
      // could not start one either.
      if (!wait_for_results()) break;
      write_finished();
      progress_.draw();
    }
    // No worker could be started for the files left.
    for (size_t file = written_; file < results_.size(); ++file) {
      if (results_[file].done) continue;
      // The files left become failed results with a message, so write_finished can run to the end
      // and each still gets its line.
      results_[file] = FileResult{true, false, {}, {}};
      results_[file].chunks.push_back({Stream::ERR, std::string(run_.program) + ": " + printable_text(run_.inputs[file]) +
                                                       ": not worked on: no worker process could be started\n"});
    }
    write_finished();
    progress_.erase();
    for (Worker& worker : workers_) stop(worker);
    return all_ok_ && written_ == results_.size();
  }

 private:
  void start_worker() {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return;
    // Flushed before the fork, so the child does not begin with a copy of text still waiting in
    // the buffers.
    out_.flush();
    err_.flush();
    // Taken before the fork, because the child compares it with its parent's number to find out
    // whether the command still runs.
    const pid_t command = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
      ::close(sockets[0]);
      ::close(sockets[1]);
      return;
    }
    if (pid == 0) {
      ::close(sockets[0]);
      // The child inherits the command's ends of the other workers' sockets. If it kept them open,
      // those workers would not see the end when the command closes its own copy. SOCK_CLOEXEC
      // does not help here, since nothing is executed.
      for (const Worker& other : workers_) {
        if (other.socket >= 0) ::close(other.socket);
      }
      work_as_worker(sockets[1], command, work_);
    }
    ::close(sockets[1]);
    workers_.push_back(Worker{pid, sockets[0], {}, {}});
  }

  void hand_out() {
    bool any_alive = false;
    for (Worker& worker : workers_) {
      if (worker.socket < 0) continue;
      any_alive = true;
      // The window keeps finished output from piling up behind one slow file: with 4 workers and
      // written_ at 10, new files go out up to number 265. Files handed back are exempt, as they
      // were inside it before.
      while (worker.held.size() < FILES_HELD_PER_WORKER &&
             (!handed_back_.empty() ||
              (next_ < results_.size() && next_ < written_ + FILES_AHEAD_PER_WORKER * workers_.size()))) {
        // Files handed back go first: they come before next_ in the order, so later results have
        // to wait for them.
        const size_t file = handed_back_.empty() ? next_ : handed_back_.front();
        std::string number;
        put_number(number, file);
        // If the worker is gone, the file has not yet been taken from handed_back_ or next_, so
        // another worker gets it. The lost worker itself is noticed in wait_for_results.
        if (!send_all(worker.socket, number)) break;
        progress_.file_started(file);
        worker.held.push_back(file);
        if (handed_back_.empty()) {
          ++next_;
        } else {
          handed_back_.pop_front();
        }
      }
    }
    // Every worker ended with files left: the rest goes to a new one.
    if (!any_alive && (next_ < results_.size() || !handed_back_.empty())) start_worker();
  }

  /// False when no worker is left to wait for.
  bool wait_for_results() {
    std::vector<pollfd> polled;
    std::vector<Worker*> polled_workers;
    for (Worker& worker : workers_) {
      if (worker.socket < 0) continue;
      polled.push_back({worker.socket, POLLIN, 0});
      polled_workers.push_back(&worker);
    }
    if (polled.empty()) return false;
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(PROGRESS_INTERVAL.count()));
    // A timeout or an interrupted poll is no failure: the caller goes round again and redraws the
    // progress line.
    if (ready <= 0) return true;
    for (size_t p = 0; p < polled.size(); ++p) {
      // A closed socket is reported here as well, so a worker's end is found by the read below
      // returning 0.
      if (polled[p].revents == 0) continue;
      Worker& worker = *polled_workers[p];
      char block[1 << 16];
      const ssize_t got = ::read(worker.socket, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        lost(worker);
        continue;
      }
      worker.received.append(block, static_cast<size_t>(got));
      size_t file = 0;
      FileResult result;
      // One block may complete several results or none. decode fills result anew each time, so
      // moving it away is allowed.
      while (decode(worker.received, file, result)) {
        if (file < results_.size()) results_[file] = std::move(result);
        // Taking the finished file out brings the next one to the front of held, where lost
        // expects the file in work.
        worker.held.erase(std::remove(worker.held.begin(), worker.held.end(), file), worker.held.end());
      }
    }
    return true;
  }

  /// A worker that ended before it sent back every file it held: the file
  /// it was working on failed, the others go to another worker.
  void lost(Worker& worker) {
    ::close(worker.socket);
    worker.socket = -1;
    int status = 0;
    // Collects the ended process, which leaves no zombie, and gets the status that the message and
    // the out-of-memory case need.
    waitpid(worker.pid, &status, 0);
    const std::string how = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "exit status " + std::to_string(WEXITSTATUS(status));
    if (!worker.held.empty()) {
      const size_t file = worker.held.front();
      FileResult& result = results_[file];
      result = FileResult{true, false, {}, {}};
      const std::string name = printable_text(run_.inputs[file]);
      result.chunks.push_back(
          {Stream::ERR, WIFEXITED(status) && WEXITSTATUS(status) == WORKER_OUT_OF_MEMORY
                            ? std::string(run_.program) + ": not enough memory for " + name + "\n"
                            : std::string(run_.program) + ": " + name + ": stopped: the worker process ended (" + how +
                                  ")\n"});
      // The front file is not tried again, so a file that brings its worker down does so only
      // once. If the worker held 7 and 9, file 7 fails and 9 goes to another.
      handed_back_.insert(handed_back_.end(), worker.held.begin() + 1, worker.held.end());
    }
    worker.held.clear();
    if (next_ < results_.size() || !handed_back_.empty()) start_worker();
  }

  void write_finished() {
    bool erased = false;
    // Stops at the first gap: with files 0 and 2 done and 1 still in work, only 0 is written, and
    // 2 follows once 1 is done.
    while (written_ < results_.size() && results_[written_].done) {
      if (!erased) progress_.erase();
      erased = true;
      FileResult& result = results_[written_];
      write_result(run_, result, out_, err_);
      all_ok_ = result.ok && all_ok_;
      progress_.file_done(written_);
      // Frees the text already written and keeps done and ok, so memory holds only results that
      // still wait.
      result = FileResult{true, result.ok, {}, {}};
      ++written_;
    }
    if (erased) {
      // The line was erased for the output, so it is drawn again at once, with the name chosen
      // anew.
      progress_.set_current(first_unwritten_held());
      progress_.draw(true);
    }
  }

  // The lowest number held is taken, since that file is the one the output waits for first.
  std::optional<size_t> first_unwritten_held() const {
    std::optional<size_t> first;
    for (const Worker& worker : workers_) {
      for (const size_t file : worker.held) {
        if (!first || file < *first) first = file;
      }
    }
    return first;
  }

  void stop(Worker& worker) {
    // The socket must be closed before the wait: the worker leaves its loop only when it sees the
    // end, and otherwise both would wait for each other.
    if (worker.socket >= 0) {
      ::close(worker.socket);
      worker.socket = -1;
    }
    if (worker.pid > 0) {
      int status = 0;
      while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
      }
      worker.pid = -1;
    }
  }

  const BatchRun& run_;
  const FileWork& work_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<FileResult> results_;
  ProgressLine progress_;
  std::vector<Worker> workers_;
  /// Files a lost worker held but had not begun, for another.
  std::deque<size_t> handed_back_;
  // The first file that has not been handed out. It only grows; files to be given out again go
  // through handed_back_.
  size_t next_ = 0;
  // The number of files written so far, which is also the index of the next one to write.
  size_t written_ = 0;
  bool all_ok_ = true;
};

// A megabyte is a million bytes here: 12345678 gives "12.3 MB/s".
std::string megabytes_per_second(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB/s", rate / 1e6);
  return text;
}
}  // namespace

bool run_batch(const BatchRun& run, const FileWork& work, std::ostream& out, std::ostream& err) {
  // No more workers than files: 8 jobs for 3 files start 3. A single file, or none, gives at most
  // 1 and is run serially without a fork; an empty list returns true.
  const int jobs = std::min<int>(std::max(run.jobs, 1), static_cast<int>(std::min<size_t>(run.inputs.size(), MOST_JOBS)));
  if (jobs <= 1) return run_serially(run, work, out, err);
  WorkerPool pool(run, work, out, err);
  return pool.run(jobs);
}

int processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts the processors this process may run on, so one bound to 2 of 16 gets 2. The number
  // online is used only if the mask cannot be had.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::optional<int> standard_error_terminal_columns() {
  // A terminal that cannot clear a line gets no progress line.
  const char* term = std::getenv("TERM");
  if (isatty(STDERR_FILENO) == 0 || (term != nullptr && std::string_view(term) == "dumb")) return std::nullopt;
  struct winsize size {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return static_cast<int>(size.ws_col);
  // A terminal that does not tell its width is taken as 80 columns wide; nullopt is kept for no
  // terminal or a dumb one.
  return 80;
}

std::string progress_text(std::string_view program, size_t done, size_t total, uint64_t bytes_done, double seconds,
                          std::string_view current, int columns) {
  std::string text = std::string(program) + ": " + std::to_string(done) + " of " + std::to_string(total) + " files";
  // Left out until a file with bytes is done and time has passed, which also avoids dividing by
  // zero. 5000000 bytes in 2 seconds read "2.5 MB/s".
  if (bytes_done > 0 && seconds > 0.0) text += ", " + megabytes_per_second(static_cast<double>(bytes_done) / seconds);
  if (!current.empty()) text += ", " + printable_text(current);
  // One column short of the width, so the line never wraps and \r erases it.
  size_t room = static_cast<size_t>(std::max(columns - 1, 1));
  // The size is in bytes, so a name with characters of several bytes may be cut sooner than the
  // columns require, but not later.
  if (text.size() > room) {
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80) --room;  // not inside a character
    text.resize(room);
  }
  return text;
}

bool take_batch_option(const GivenOption& option, const BatchOptionIds& ids, BatchOptions& options,
                       std::string& error) {
  // True means that the option belongs to this group, not that its value was good; a bad value
  // shows in error. An error already there is kept, so the first one is reported.
  if (option.id == ids.jobs) {
    int jobs = 0;
    const char* end = option.value.data() + option.value.size();
    const auto [stop, problem] = std::from_chars(option.value.data(), end, jobs);
    // The whole value must be a number: "4x" stops before its end, an empty value gives no number
    // and a huge one is out of range. options.jobs then keeps what it had.
    if (problem != std::errc() || stop != end || jobs < 1 || jobs > MOST_JOBS) {
      if (error.empty()) error = "option " + option.spelled + " needs a number of workers from 1 to 1024";
    } else {
      options.jobs = jobs;
    }
    return true;
  }
  if (option.id == ids.recursive) {
    options.recursive = true;
    return true;
  }
  if (option.id == ids.report) {
    options.report = option.value;
    // Kept apart from the name, so an empty name can be told from an option not given.
    options.report_given = true;
    if (option.value.empty() && error.empty()) error = "an empty name is no report";
    return true;
  }
  return false;
}

std::string batch_usage_lines(std::string_view what, size_t column) {
  const std::pair<std::string_view, std::string> options[] = {
      {"-j, --jobs=N", "work on N files at a time, in worker processes (default: the number of processors); each "
                       "file's outputs, lines and exit status are those of one at a time, in the order given"},
      {"-r, --recursive", "a FILE that is a folder stands for the " + std::string(what) +
                              " in it and in every folder below it; with -d the folders are made again there"},
      {"--report=FILE", "one JSON object a FILE, a line each, into FILE (- standard output), as each file ends; the "
                        "fields are in the README"},
  };
  constexpr size_t WIDTH = 79;
  std::string text;
  for (const auto& [name, description] : options) {
    std::string line = "  " + std::string(name);
    // At least two spaces separate name and description. With column 20, "  -j, --jobs=N" has 14
    // characters and gets 6 spaces; a name too long for the column pushes its first line to the
    // right, while later lines still start at the column.
    line += std::string(line.size() + 2 <= column ? column - line.size() : 2, ' ');
    std::istringstream words(description);
    bool first = true;
    for (std::string word; words >> word; first = false) {
      // The first word of a line is never wrapped, so a word longer than the line stands alone and
      // does not produce empty lines.
      if (!first && line.size() + 1 + word.size() > WIDTH) {
        text += line + "\n";
        line = std::string(column, ' ');
        // Makes the word that opens the new line go without a space before it; the loop then
        // clears the mark again.
        first = true;
      }
      line += (first ? "" : " ") + word;
    }
    text += line + "\n";
  }
  return text;
}
