// vireo-curlref: the yardstick the program's downloads are measured against. A plain libcurl
// downloader with what a good transport would do: several threads, each driving its own multi
// handle, the MD5 of every body computed while it arrives, the file written as it comes.
//
//   vireo-curlref --list FILE [--threads T] [--parallel N] [--http2 [--streams S]]
//                 [--compressed] [--insecure | --cacert FILE] [--sums FILE]
//
// FILE is either a curl -K config (url = "..." / output = "..." pairs) or lines "URL PATH".
// N bounds the connections: thread i gets its share of N as its host-connection limit. Over
// HTTP/1.1 each connection carries one transfer at a time; with --http2 each carries up to S
// streams (64), so the threads keep connections x S transfers in flight.
// Prints key=value lines: seconds, files, bytes, connections, failures, cpu_seconds.

#include <curl/curl.h>
#include <openssl/evp.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One download: the address and the file its body goes to. readJobs lets no job through whose
// output is empty.
struct Job {
    std::string url;
    std::string output;
};

// An empty caFile or sumsFile means the option was not given. After parseOptions the counts are at
// least 1 and threads is no larger than parallel.
struct Options {
    std::string list;
    std::string caFile;
    std::string sumsFile;
    int threads = 2;
    int parallel = 6;
    int streams = 64;
    bool http2 = false;
    bool compressed = false;
    bool insecure = false;
};

// The four deleters below tie C handles to unique_ptr, which releases them on every way out of a
// scope and does not call the deleter for a null handle.
struct CurlEasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiDeleter {
    void operator()(CURLM *multi) const { curl_multi_cleanup(multi); }
};
struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
struct DigestDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using EasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;
using File = std::unique_ptr<std::FILE, FileCloser>;
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

// What all threads add up; one lock per finished transfer costs nothing next to a transfer.
struct Totals {
    // Guards the fields below while workers run; main reads them without it, but after joining the
    // threads.
    std::mutex lock;
    long long files = 0;
    long long bytes = 0;
    long long connections = 0;
    long long failures = 0;
    std::vector<std::string> sums;
};

// Exits with 2, to tell a wrong call from the 1 that main returns after failed transfers. As it
// does not return, callers need no path for going on after an error.
[[noreturn]] void usage(const char *problem)
{
    std::fprintf(stderr, "vireo-curlref: %s\n"
                         "usage: vireo-curlref --list FILE [--threads T] [--parallel N] [--http2 [--streams S]]\n"
                         "                     [--compressed] [--insecure | --cacert FILE] [--sums FILE]\n",
                 problem);
    std::exit(2);
}

int positiveNumber(const char *text)
{
    // atoi gives 0 for text that does not start with a number, so "abc" is refused just as "0" is,
    // while "8x" counts as 8.
    const int value = std::atoi(text);
    if (value < 1)
        usage("counts must be positive");
    return value;
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Moves i onto the value it returns, so the loop's own increment lands on the next option.
        // The value is taken whatever it looks like: after "--list --http2" the list file is
        // "--http2".
        const auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                usage(("missing value for " + name).c_str());
            return argv[++i];
        };
        if (name == "--list")
            options.list = value();
        else if (name == "--threads")
            options.threads = positiveNumber(value());
        else if (name == "--parallel")
            options.parallel = positiveNumber(value());
        else if (name == "--streams")
            options.streams = positiveNumber(value());
        else if (name == "--cacert")
            options.caFile = value();
        else if (name == "--sums")
            options.sumsFile = value();
        else if (name == "--http2")
            options.http2 = true;
        else if (name == "--compressed")
            options.compressed = true;
        else if (name == "--insecure")
            options.insecure = true;
        else
            usage(("unknown option " + name).c_str());
    }
    if (options.list.empty())
        usage("--list is needed");
    // Gives each thread at least one connection when main divides them: --threads 8 with
    // --parallel 3 runs 3 threads.
    options.threads = std::min(options.threads, options.parallel);
    return options;
}

// The value of a curl -K line `key = "value"` (or without quotes), when the line has that key.
std::optional<std::string> configValue(const std::string &line, const std::string &key)
{
    if (line.compare(0, key.size(), key) != 0)
        return std::nullopt;
    std::string rest = line.substr(key.size());
    // Skips what stands between key and value. For the line `output = "a/b.png"` the rest becomes
    // `"a/b.png"`, and the step below takes the quotes off. Escapes inside the quotes stay as
    // written.
    const auto start = rest.find_first_not_of(" \t=:");
    if (start == std::string::npos)
        return std::nullopt;
    rest = rest.substr(start);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// Reads both list formats and may meet them mixed: a url line opens a job, an output line
// completes the latest job, and another line is split into address and path. An unreadable file or
// a job without output ends the program before a transfer starts.
std::vector<Job> readJobs(const std::string &path)
{
    std::ifstream stream(path);
    if (!stream)
        usage(("cannot read " + path).c_str());
    std::vector<Job> jobs;
    std::string line;
    while (std::getline(stream, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        if (auto url = configValue(line, "url")) {
            jobs.push_back({*url, {}});
        } else if (auto output = configValue(line, "output")) {
            if (jobs.empty())
                usage("an output line comes before any url line");
            jobs.back().output = *output;
        } else {
            std::istringstream columns(line);
            Job job;
            // std::ws eats the blanks after the address and getline takes the whole rest, so a
            // path may contain spaces.
            columns >> job.url >> std::ws;
            std::getline(columns, job.output);
            jobs.push_back(job);
        }
    }
    for (const Job &job : jobs)
        if (job.output.empty())
            usage(("no output for " + job.url).c_str());
    return jobs;
}

std::string hex(const unsigned char *bytes, unsigned length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        // The upper four bits come first: the byte 0xa7 gives 10 and then 7, thus "a7".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// One transfer in flight: its handle, its output file and the running MD5 of what came.
class Transfer
{
public:
    // Prepares the handle but sends nothing; that begins once a worker has added it to its multi
    // handle. If opened() is false afterwards the transfer must be dropped, because receive() and
    // finish() use the file without a check.
    Transfer(const Job &job, const Options &options) : job(job)
    {
        std::error_code ignored;
        // The error can be ignored because fopen then fails as well and opened() reports it. A
        // folder that exists already, perhaps made by another thread, is no error.
        std::filesystem::create_directories(std::filesystem::path(job.output).parent_path(), ignored);
        file.reset(std::fopen(job.output.c_str(), "wb"));
        EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr);
        CURL *handle = easy.get();
        curl_easy_setopt(handle, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::receive);
        // libcurl keeps this raw pointer, so the object must stay at its address while the
        // transfer runs; Worker therefore holds it through a unique_ptr.
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(handle, CURLOPT_PRIVATE, this);
        // Makes an HTTP status of 400 or above a failed transfer. Without it the server's error
        // page would be counted as a downloaded file.
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
        // CURL_HTTP_VERSION_2TLS tries HTTP/2 over TLS only; a plain http address is fetched with
        // HTTP/1.1 even with --http2.
        curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
                         options.http2 ? CURL_HTTP_VERSION_2TLS : CURL_HTTP_VERSION_1_1);
        // Without it a transfer started before the first connection is up opens a second one
        // instead of waiting to learn whether the first multiplexes.
        curl_easy_setopt(handle, CURLOPT_PIPEWAIT, options.http2 ? 1L : 0L);
        // libcurl decodes a compressed body before passing it to receive(), so the file, the MD5
        // and the byte count are those of the decoded content, not of what crossed the network.
        if (options.compressed)
            curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        if (options.insecure) {
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        if (!options.caFile.empty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    }

    CURL *handle() const { return easy.get(); }
    bool opened() const { return file != nullptr; }
    long long received() const { return bytes; }
    const std::string &output() const { return job.output; }

    // Ends the digest and closes the file, so it may be called once, after the last data has come.
    // An empty result means that the buffered rest could not be written, which makes the transfer
    // a failure even when libcurl reported success.
    std::string finish()
    {
        unsigned char sum[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(digest.get(), sum, &length);
        // Flushed separately because FileCloser drops the result of fclose, and with it a late
        // write error.
        const bool written = std::fflush(file.get()) == 0;
        file.reset();
        return written ? hex(sum, length) : std::string();
    }

private:
    // Static because libcurl calls it through a plain C function pointer; self is the pointer set
    // as CURLOPT_WRITEDATA. It may run many times for one body, with pieces of differing length.
    static size_t receive(char *data, size_t size, size_t count, void *self)
    {
        auto *transfer = static_cast<Transfer *>(self);
        const size_t length = size * count;
        EVP_DigestUpdate(transfer->digest.get(), data, length);
        transfer->bytes += static_cast<long long>(length);
        // The count returned is the answer to libcurl: fewer bytes than it delivered, as on a full
        // disk, makes it abort the transfer with a write error.
        return std::fwrite(data, 1, length, transfer->file.get());
    }

    Job job;
    EasyHandle easy{curl_easy_init()};
    File file;
    Digest digest{EVP_MD_CTX_new()};
    long long bytes = 0;
};

// One thread's share: its own multi handle, kept full from the common list of jobs.
class Worker
{
public:
    // Here connections is this thread's share of --parallel. A share of 3 allows 3 transfers in
    // flight over HTTP/1.1 and, with the default of 64 streams, 3 x 64 = 192 with --http2.
    Worker(const std::vector<Job> &jobs, std::atomic<size_t> &next, const Options &options, int connections,
           Totals &totals)
        : jobs(jobs), next(next), options(options), totals(totals),
          inFlightLimit(options.http2 ? connections * options.streams : connections)
    {
        CURLM *handle = multi.get();
        curl_multi_setopt(handle, CURLMOPT_MAX_HOST_CONNECTIONS, long(connections));
        curl_multi_setopt(handle, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(connections));
        // The two limits above cap open connections; this one sizes the cache of connections kept
        // for reuse to match them.
        curl_multi_setopt(handle, CURLMOPT_MAXCONNECTS, long(connections));
        curl_multi_setopt(handle, CURLMOPT_PIPELINING, options.http2 ? CURLPIPE_MULTIPLEX : CURLPIPE_NOTHING);
        curl_multi_setopt(handle, CURLMOPT_MAX_CONCURRENT_STREAMS, long(options.streams));
    }

    void run()
    {
        fill();
        int running = 0;
        do {
            // Finished transfers are collected and replaced before the wait, so a free place does
            // not stay empty for the length of a poll. The poll returns on socket activity or
            // after 1000 ms at the latest. When nothing is in flight after fill(), the job list is
            // used up, and the loop ends.
            curl_multi_perform(multi.get(), &running);
            collectFinished();
            fill();
            if (!inFlight.empty())
                curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        } while (!inFlight.empty());
    }

private:
    void fill()
    {
        while (int(inFlight.size()) < inFlightLimit) {
            // The atomic add gives each index to a single thread, with no lock around the job
            // list. Once the jobs are out the counter runs on past their number, which the check
            // below catches.
            const size_t number = next.fetch_add(1);
            if (number >= jobs.size())
                return;
            auto transfer = std::make_unique<Transfer>(jobs[number], options);
            // Counted as a failure without taking a place in flight. Its handle was not run, so it
            // adds no connection to the totals.
            if (!transfer->opened()) {
                std::fprintf(stderr, "vireo-curlref: cannot write %s\n", transfer->output().c_str());
                record(false, *transfer, {});
                continue;
            }
            curl_multi_add_handle(multi.get(), transfer->handle());
            inFlight.push_back(std::move(transfer));
        }
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message names just the easy handle. The search finds its transfer because fill()
            // adds a handle to multi and its owner to inFlight together.
            const auto found = std::find_if(inFlight.begin(), inFlight.end(),
                                            [&](const auto &transfer) { return transfer->handle() == message->easy_handle; });
            // Ownership moves to this local, so the transfer and its handle live to the end of the
            // pass, past record(), which still questions the handle.
            std::unique_ptr<Transfer> transfer = std::move(*found);
            inFlight.erase(found);
            curl_multi_remove_handle(multi.get(), transfer->handle());
            const bool ok = message->data.result == CURLE_OK;
            if (!ok)
                std::fprintf(stderr, "vireo-curlref: %s: %s\n", transfer->output().c_str(),
                             curl_easy_strerror(message->data.result));
            // Called for failed transfers too, which closes their file; what had arrived stays on
            // disk.
            const std::string sum = transfer->finish();
            record(ok && !sum.empty(), *transfer, sum);
        }
    }

    // CURLINFO_NUM_CONNECTS is the number of new connections a transfer had to open, 0 when it
    // reused one, so the sum tells how many were opened in all. Failed transfers add to that sum
    // but not to the bytes.
    void record(bool ok, const Transfer &transfer, const std::string &sum)
    {
        long connects = 0;
        curl_easy_getinfo(transfer.handle(), CURLINFO_NUM_CONNECTS, &connects);
        const std::lock_guard<std::mutex> guard(totals.lock);
        totals.connections += connects;
        if (!ok) {
            ++totals.failures;
            return;
        }
        ++totals.files;
        totals.bytes += transfer.received();
        // Two blanks between sum and path make a line that md5sum can check. Lines come in the
        // order of completion, not in that of the list.
        if (!options.sumsFile.empty())
            totals.sums.push_back(sum + "  " + transfer.output());
    }

    // The references point to objects main owns, which outlive the workers.
    const std::vector<Job> &jobs;
    std::atomic<size_t> &next;
    const Options &options;
    Totals &totals;
    const int inFlightLimit;
    MultiHandle multi{curl_multi_init()};
    std::vector<std::unique_ptr<Transfer>> inFlight;
};

// User plus system time of the whole process, so with several threads it can exceed the elapsed
// seconds. 2 s and 500000 us count as 2.5.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void writeSums(const std::string &path, const std::vector<std::string> &sums)
{
    std::ofstream stream(path);
    for (const std::string &line : sums)
        stream << line << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    const std::vector<Job> jobs = readJobs(options.list);
    // Done before the workers exist, since their constructors already create multi handles, and
    // before other threads run.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Totals totals;
    std::atomic<size_t> next{0};
    // Taken after the list has been read, so parsing it does not count as download time.
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::unique_ptr<Worker>> workers;
        for (int i = 0; i < options.threads; ++i) {
            // The first threads take one more each until the remainder is used up: 8 connections
            // on 3 threads give 3, 3 and 2.
            const int share = options.parallel / options.threads + (i < options.parallel % options.threads ? 1 : 0);
            workers.push_back(std::make_unique<Worker>(jobs, next, options, share, totals));
        }
        std::vector<std::thread> threads;
        for (auto &worker : workers)
            threads.emplace_back(&Worker::run, worker.get());
        // The threads use raw pointers to the workers, so they are joined before this scope ends.
        // Its end destroys the workers with their handles, ahead of curl_global_cleanup().
        for (std::thread &thread : threads)
            thread.join();
    }
    // Taken after the workers are gone, so closing their connections is part of the measured time.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    curl_global_cleanup();
    if (!options.sumsFile.empty())
        writeSums(options.sumsFile, totals.sums);
    std::printf("seconds=%.3f\nfiles=%lld\nbytes=%lld\nconnections=%lld\nfailures=%lld\ncpu_seconds=%.3f\n",
                elapsed.count(), totals.files, totals.bytes, totals.connections, totals.failures, cpuSeconds());
    return totals.failures == 0 ? 0 : 1;
}
