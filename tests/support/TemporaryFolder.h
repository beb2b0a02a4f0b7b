#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with all it holds at the end.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "tovira");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Environment variables changed for a scope and put back, or unset, at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);

private:
    std::map<std::string, std::optional<std::string>> saved_; // as found before the first set
};

} // namespace testsupport
