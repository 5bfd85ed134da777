// What the Kerberos tests stand on: the realm that tests/kerberos/realm.py started for this test
// program (its variables name the configuration, the keytabs and a credential cache), tickets got
// with kinit from the users' keytabs, and switching the credential cache and keytab this process
// uses.
#pragma once

#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace OrvaneTest::Kerberos
{
inline std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through tests/kerberos/realm.py");
    return value;
}

inline std::string RealmName()
{
    return Variable("ORVANE_KRB5_REALM");
}
inline std::string RealmFile(const std::string& name)
{
    return Variable("ORVANE_KRB5_DIR") + "/" + name;
}
inline std::string Principal(const std::string& user)
{
    return user + "@" + RealmName();
}

// A ticket of the user (alice, brief) from its keytab into the cache file; lifetime in seconds,
// 0 for the realm's longest.
inline void Kinit(const std::string& user, const std::string& cacheFile, int lifetime = 0)
{
    std::vector<std::string> arguments{
        "kinit", "-k", "-t", RealmFile(user + ".keytab"), "-c", "FILE:" + cacheFile};
    if (lifetime > 0)
    {
        arguments.push_back("-l");
        arguments.push_back(std::to_string(lifetime) + "s");
    }
    arguments.push_back(Principal(user));
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "kinit", nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("kinit could not be started");
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("kinit failed for " + user);
}

// The credential cache GSSAPI reads as the default from now on.
inline void UseCache(const std::string& cacheFile)
{
    ::setenv("KRB5CCNAME", ("FILE:" + cacheFile).c_str(), 1);
}
// The keytab an acceptor reads its keys from (http, http-stale).
inline void UseKeytab(const std::string& name)
{
    ::setenv("KRB5_KTNAME", ("FILE:" + RealmFile(name + ".keytab")).c_str(), 1);
}
} // namespace OrvaneTest::Kerberos
