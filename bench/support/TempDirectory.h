#pragma once
// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes; for benchmarks that write files.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace gr::bench {

class TempDirectory {
public:
    // `prefix` names the benchmark in the directory name.
    explicit TempDirectory(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempDirectory() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace gr::bench
