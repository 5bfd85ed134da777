// The one place where the library's load-time globals are built, in a fixed order of layers, and
// released again at unload. The order of static initialisers across files is not defined on ELF,
// so each layer keeps its globals behind function-local statics (or its own build and destroy
// functions) and the library's load unit hands them here as hooks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Orvane::Support
{
// The layers in the order their globals are built; unload runs in the reverse order.
enum class LoadStage : std::uint8_t
{
    kDriver,        // the concrete driver's tables and header constants
    kDriverSupport, // shared driver helpers
    kDSI,           // log-file prefix, event-tracing registration and start-up locks, collation id
    kSqlEngine,     // parse-tree and generator constants
    kSupport,       // the Support constants (built in, before the stage's hooks)
    kLateSqlEngine, // SQL-engine units that use the Support constants
    kODBC,          // the platform object (started in, before the stage's hooks), then ODBC tables
};

struct LoadTimeHook
{
    LoadStage stage;
    void (*build)();             // builds the layer's globals; may be null
    void (*destroy)() = nullptr; // releases what build made that the runtime does not; may be null
};

// A global of this type in the library's load unit is the one dynamic initialiser the library
// needs. Construction builds the stages in order (hooks of one stage in the order given); the
// platform starts after every stage before ODBC, so that everything built earlier was built
// without it. Destruction calls the destroy hooks in the reverse order: the ODBC ones while the
// platform still runs, then the platform stops, then the rest. Function-local statics built by
// the hooks are destroyed by the runtime after this object, in the reverse order of building.
class LoadTimeInitializer
{
public:
    explicit LoadTimeInitializer(std::initializer_list<LoadTimeHook> hooks = {});
    ~LoadTimeInitializer();

    LoadTimeInitializer(const LoadTimeInitializer&) = delete;
    LoadTimeInitializer& operator=(const LoadTimeInitializer&) = delete;

private:
    void Unwind() noexcept;

    std::vector<LoadTimeHook> m_built; // in the order built
    bool m_platformStarted = false;
};
} // namespace Orvane::Support
