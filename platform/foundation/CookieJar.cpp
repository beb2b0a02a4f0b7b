#include "platform/foundation/CookieJar.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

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
    const long long expires = std::atoll(std::string(fields.expires).c_str());
    return expires > 0 && expires < now;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The host that a cookie counts against: its domain without the leading dot.
std::string hostOf(const Fields& fields) {
    std::string_view domain = fields.domain;
    if (domain.starts_with('.'))
        domain.remove_prefix(1);
    return lowered(domain);
}

// What libcurl tells cookies apart by: name, domain and its tail match, path (case aside).
std::string identityOf(const Fields& fields) {
    std::string key = lowered(fields.domain);
    key += '\t';
    key += fields.tailmatch;
    key += '\t';
    key += lowered(fields.path);
    key += '\t';
    key += lowered(fields.name);
    return key;
}

// Which of `lines` a jar within `limits` keeps, in one pass over them and one over the hosts.
std::vector<bool> keptMask(const std::vector<std::string>& lines, CookieLimits limits,
                           std::time_t now) {
    const std::size_t n = lines.size();
    std::vector<bool> kept(n, false);
    std::vector<std::size_t> hostOfLine(n, 0);

    // The last of equal cookies stands, as a later one replaces an earlier in the jar.
    std::vector<std::optional<Fields>> fields(n);
    std::vector<std::string> identity(n);
    std::unordered_map<std::string_view, std::size_t> latest;
    for (std::size_t i = 0; i < n; ++i) {
        fields[i] = fieldsOf(lines[i]);
        if (fields[i] && !expired(*fields[i], now)) {
            identity[i] = identityOf(*fields[i]);
            latest[identity[i]] = i;
        }
    }
    std::unordered_map<std::string, std::size_t> hostIndex;
    std::vector<std::size_t> count; // per host, in the order hosts first appear
    for (std::size_t i = 0; i < n; ++i) {
        if (!fields[i] || identity[i].empty() || latest[identity[i]] != i)
            continue;
        const auto [at, added] = hostIndex.try_emplace(hostOf(*fields[i]), count.size());
        if (added)
            count.push_back(0);
        hostOfLine[i] = at->second;
        ++count[at->second];
        kept[i] = true;
    }

    // Each host's share: at most perHost, and together at most total, as even as allows.
    std::vector<std::size_t> share(count.size());
    std::size_t sum = 0;
    for (std::size_t h = 0; h < count.size(); ++h)
        sum += share[h] = std::min(count[h], limits.perHost);
    if (sum > limits.total) {
        // hostsWithAtLeast[k]: hosts whose share is at least k; level: the largest share
        // that every host can have.
        std::vector<std::size_t> hostsWithAtLeast(limits.perHost + 2, 0);
        for (const std::size_t s : share)
            ++hostsWithAtLeast[s];
        for (std::size_t k = limits.perHost; k > 0; --k)
            hostsWithAtLeast[k - 1] += hostsWithAtLeast[k];
        std::size_t level = 0, atLevel = 0;
        while (level < limits.perHost && atLevel + hostsWithAtLeast[level + 1] <= limits.total)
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
    for (std::size_t i = 0; i < n; ++i) {
        if (kept[i] && toDrop[hostOfLine[i]] > 0) {
            --toDrop[hostOfLine[i]];
            kept[i] = false;
        }
    }
    return kept;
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
    const auto kept = keptMask(lines, limits, now);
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
    const std::optional<std::string> text = readFile(path, limits.total * kLongestLine);
    std::vector<std::string> lines;
    if (text) {
        for (std::size_t start = 0; start < text->size();) {
            const std::size_t end = std::min(text->find('\n', start), text->size());
            if (end > start)
                lines.emplace_back(*text, start, end - start);
            start = end + 1;
        }
    }
    // Nobody else uses the handle until the load is marked done.
    for (const auto& line : keptLines(lines, limits, std::time(nullptr)))
        add(handle_, line);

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
    const auto kept = keptMask(lines, limits, now);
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
