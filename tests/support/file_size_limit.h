#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, the process's soft limit of one resource is `value`; then the old limit is put
// back.
class ResourceLimit {
public:
    ResourceLimit(int resource, rlim_t value)
        : m_resource(resource)
    {
        getrlimit(m_resource, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = value;
        m_set = setrlimit(m_resource, &limit) == 0;
    }
    ~ResourceLimit() { setrlimit(m_resource, &m_old); }
    ResourceLimit(const ResourceLimit &) = delete;
    ResourceLimit &operator=(const ResourceLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    int m_resource;
    rlimit m_old{};
    bool m_set = false;
};

// While it lives, files may grow to `bytes` at most: a write past that fails part way with
// EFBIG, as on a full disk. SIGXFSZ, which would end the process, is ignored.
class FileSizeLimit : public ResourceLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
        : ResourceLimit(ignoringTheSignal(), bytes)
    {
    }

private:
    static int ignoringTheSignal()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        return RLIMIT_FSIZE;
    }
};
