#include "platform/foundation/CookieJar.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// libcurl refuses cookie lines beyond 5000 bytes, so a jar within its limits saves no
// more than this per cookie; a longer file was not written by it.
constexpr std::size_t kLongestLine = 8192;

constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

struct Fields {
    std::string_view domain; // without the HttpOnly mark
    std::string_view tailmatch, path, expires, name;
};

// The fields of a Netscape cookie line; none for comments and broken lines.
std::optional<Fields> fieldsOf(std::string_view line) {
    if (line.starts_with(kHttpOnlyMark))
        line.remove_prefix(kHttpOnlyMark.size());
    else if (line.empty() || line.front() == '#')
        return std::nullopt;
    std::string_view field[7];
    for (int i = 0; i < 7; ++i) {
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos && i < 6)
            return std::nullopt;
        field[i] = line.substr(0, tab);
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    return Fields{field[0], field[1], field[2], field[4], field[5]};
}

bool expired(const Fields& fields, std::time_t now) {
    long long expires = 0;
    std::from_chars(fields.expires.data(), fields.expires.data() + fields.expires.size(), expires);
    return expires > 0 && expires < now;
}

char folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// FNV-1a over the text with ASCII case folded (as libcurl compares), from `hash` on. The
// first seed differs per process, so that no file can be made to collide everywhere.
std::size_t foldedHash(std::string_view text, std::size_t hash) {
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(folded(c))) * 1099511628211ull;
    return hash;
}

std::size_t firstSeed() {
    static const std::size_t seed = 14695981039346656037ull ^ std::random_device()();
    return seed;
}

bool foldedEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return folded(x) == folded(y);
           });
}

// The host that a cookie counts against: its domain without the leading dot.
std::string_view hostOf(const Fields& fields) {
    std::string_view domain = fields.domain;
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    return domain;
}

// libcurl tells cookies apart by name, domain and its tail match, and path, case aside.
bool sameCookie(const Fields& a, const Fields& b) {
    return a.tailmatch == b.tailmatch && foldedEqual(a.name, b.name) &&
           foldedEqual(a.domain, b.domain) && foldedEqual(a.path, b.path);
}

std::size_t cookieHash(const Fields& fields) {
    std::size_t hash = foldedHash(fields.domain, firstSeed() ^ fields.tailmatch.size());
    return foldedHash(fields.name, foldedHash(fields.path, hash));
}

bool sameHost(const Fields& a, const Fields& b) {
    return foldedEqual(hostOf(a), hostOf(b));
}

std::size_t hostHash(const Fields& fields) {
    return foldedHash(hostOf(fields), firstSeed());
}

using Line = std::uint32_t; // a line's number: files are far shorter than 4 GiB
constexpr Line kNone = std::numeric_limits<Line>::max();

// FNV leaves the middle bits of its hash barely mixed; a table slot needs all of them.
std::size_t spread(std::size_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// Line numbers in an open-addressing table that grows as they come, told apart by their
// parsed fields: finds a line equal to another without copying any key.
class LineTable {
public:
    LineTable(const std::vector<std::string_view>& lines, std::size_t (*hash)(const Fields&),
              bool (*same)(const Fields&, const Fields&))
        : lines_(lines), hash_(hash), same_(same) {}

    // The line in the table equal to `line`; none, after adding it, when there is none.
    Line findOrAdd(Line line, const Fields& fields) {
        if (2 * (used_ + 1) > slots_.size())
            grow();
        const std::size_t hash = spread(hash_(fields));
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.line == kNone) {
                slot = {line, hash};
                ++used_;
                return kNone;
            }
            if (slot.hash == hash && same_(*fieldsOf(lines_[slot.line]), fields))
                return slot.line;
        }
    }

private:
    // A line and its hash, so that misses and growing read no line.
    struct Slot {
        Line line = kNone;
        std::size_t hash = 0;
    };

    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.line == kNone)
                continue;
            std::size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].line != kNone)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    const std::vector<std::string_view>& lines_;
    std::size_t (*hash_)(const Fields&);
    bool (*same_)(const Fields&, const Fields&);
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Which of `lines` a jar within `limits` keeps. One pass from the newest line back: a
// line is dropped at once when a later one is the same cookie or its host already has
// its fill, so a long file of few hosts costs little more than reading it.
std::vector<bool> keptMask(const std::vector<std::string_view>& lines, CookieLimits limits,
                           std::time_t now) {
    const Line n = static_cast<Line>(std::min<std::size_t>(lines.size(), kNone));
    std::vector<bool> kept(lines.size(), false);
    LineTable hosts(lines, hostHash, sameHost);
    LineTable cookies(lines, cookieHash, sameCookie);
    std::vector<Line> hostOfLine(n, 0);
    std::vector<std::size_t> count; // per host, newest host first
    for (Line i = n; i-- > 0;) {
        const auto fields = fieldsOf(lines[i]);
        if (!fields || expired(*fields, now))
            continue;
        Line newest = hosts.findOrAdd(i, *fields);
        if (newest == kNone) {
            newest = i;
            count.push_back(0);
        }
        // The number of a host is kept at its newest line.
        if (newest == i)
            hostOfLine[i] = static_cast<Line>(count.size() - 1);
        const Line host = hostOfLine[newest];
        if (count[host] >= limits.perHost || cookies.findOrAdd(i, *fields) != kNone)
            continue;
        hostOfLine[i] = host;
        ++count[host];
        kept[i] = true;
    }

    // Each host's share: at most perHost, and together at most total, as even as allows.
    std::vector<std::size_t> share(count.size());
    std::size_t sum = 0, largest = 0;
    for (std::size_t h = 0; h < count.size(); ++h) {
        sum += share[h] = std::min(count[h], limits.perHost);
        largest = std::max(largest, share[h]);
    }
    if (sum > limits.total) {
        // hostsWithAtLeast[k]: hosts whose share is at least k; level: the largest share
        // that every host can have.
        std::vector<std::size_t> hostsWithAtLeast(largest + 2, 0);
        for (const std::size_t s : share)
            ++hostsWithAtLeast[s];
        for (std::size_t k = largest; k > 0; --k)
            hostsWithAtLeast[k - 1] += hostsWithAtLeast[k];
        std::size_t level = 0, atLevel = 0;
        while (level < largest && atLevel + hostsWithAtLeast[level + 1] <= limits.total)
            atLevel += hostsWithAtLeast[++level];
        std::size_t spare = limits.total - atLevel;
        for (std::size_t h = 0; h < share.size(); ++h) {
            const bool oneMore = share[h] > level && spare > 0;
            share[h] = std::min(share[h], level) + (oneMore ? 1 : 0);
            spare -= oneMore ? 1 : 0;
        }
    }

    // Per host, the newest (the last in the jar's order) stay.
    std::vector<std::size_t> toDrop(count.size());
    for (std::size_t h = 0; h < count.size(); ++h)
        toDrop[h] = count[h] - share[h];
    for (Line i = 0; i < n; ++i) {
        if (kept[i] && toDrop[hostOfLine[i]] > 0) {
            --toDrop[hostOfLine[i]];
            kept[i] = false;
        }
    }
    return kept;
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

// The same cookie, expired: handed to the jar it replaces the cookie, which the jar then
// drops.
std::string expiredCopy(std::string_view line) {
    std::string copy;
    std::size_t field = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            ++field;
            copy += '\t';
            if (field == 4)
                copy += '1';
            continue;
        }
        if (field != 4)
            copy += line[i];
    }
    return copy;
}

void add(void* handle, const std::string& line) {
    curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
}

} // namespace

CookieJar::CookieJar(void* share, Location file) : file_(std::move(file)) {
    handle_ = curl_easy_init();
    curl_easy_setopt(handle_, CURLOPT_SHARE, share);
    curl_easy_setopt(handle_, CURLOPT_COOKIEFILE, "");
}

CookieJar::~CookieJar() {
    curl_easy_cleanup(handle_);
}

std::vector<std::string> CookieJar::keptLines(const std::vector<std::string>& lines,
                                              CookieLimits limits, std::time_t now) {
    const auto kept = keptMask(viewsOf(lines), limits, now);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (kept[i])
            out.push_back(lines[i]);
    return out;
}

std::optional<std::string> CookieJar::readFile(const std::filesystem::path& path,
                                               std::size_t maxBytes) {
    // Non-blocking, so that a FIFO or a device in the file's place cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        NSLog("cookie store: the cookie file is not a regular file; not read");
        return std::nullopt;
    }
    std::string text(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        NSLog("cookie store: the cookie file is longer than the jar can hold; read in part");
        const std::size_t lastLineEnd = text.rfind('\n');
        text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    }
    return text;
}

void CookieJar::load(CookieLimits limits) {
    const std::filesystem::path path = file_();
    removeInterruptedSaves(path);
    const std::size_t maxBytes =
        limits.total < std::numeric_limits<std::size_t>::max() / kLongestLine
            ? limits.total * kLongestLine
            : std::numeric_limits<std::size_t>::max();
    const std::optional<std::string> text = readFile(path, maxBytes);
    std::vector<std::string_view> lines;
    if (text) {
        const std::string_view all = *text;
        for (std::size_t start = 0; start < all.size();) {
            const std::size_t end = std::min(all.find('\n', start), all.size());
            if (end > start)
                lines.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    // Nobody else uses the handle until the load is marked done.
    const auto kept = keptMask(lines, limits, std::time(nullptr));
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (kept[i])
            add(handle_, std::string(lines[i]));

    std::lock_guard lock(mutex_);
    saved_ = text.value_or("");
    if (deleteOnLoad_)
        curl_easy_setopt(handle_, CURLOPT_COOKIELIST, "ALL");
    save(currentLines());
    loaded_ = true;
    loadedChanged_.notify_all();
}

void CookieJar::settle(CookieLimits limits) {
    std::lock_guard lock(mutex_);
    const std::vector<std::string> lines = currentLines();
    const std::time_t now = std::time(nullptr);
    const auto kept = keptMask(viewsOf(lines), limits, now);
    std::vector<std::string> keptLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (kept[i])
            keptLines.push_back(lines[i]);
        else if (const auto fields = fieldsOf(lines[i]); fields && !expired(*fields, now))
            add(handle_, expiredCopy(lines[i]));
    }
    save(std::move(keptLines));
}

std::vector<std::string> CookieJar::lines() {
    std::unique_lock lock(mutex_);
    loadedChanged_.wait(lock, [this] { return loaded_; });
    std::vector<std::string> live;
    const std::time_t now = std::time(nullptr);
    for (auto& line : currentLines())
        if (const auto fields = fieldsOf(line); fields && !expired(*fields, now))
            live.push_back(std::move(line));
    return live;
}

void CookieJar::deleteAll() {
    std::lock_guard lock(mutex_);
    if (!loaded_) {
        deleteOnLoad_ = true;
        return;
    }
    curl_easy_setopt(handle_, CURLOPT_COOKIELIST, "ALL");
    save({});
}

std::vector<std::string> CookieJar::currentLines() {
    std::vector<std::string> lines;
    curl_slist* list = nullptr;
    curl_easy_getinfo(handle_, CURLINFO_COOKIELIST, &list);
    for (curl_slist* item = list; item; item = item->next)
        lines.emplace_back(item->data);
    curl_slist_free_all(list);
    return lines;
}

void CookieJar::save(std::vector<std::string> lines) {
    const std::time_t now = std::time(nullptr);
    std::erase_if(lines, [now](const std::string& line) {
        const auto fields = fieldsOf(line);
        return !fields || expired(*fields, now);
    });
    std::string text = joined(lines);
    if (text == saved_)
        return;
    saved_ = text;
    AtomicFileWriter::of(file_(), "cookie store").save(std::move(text), 0600);
}

} // namespace platform
