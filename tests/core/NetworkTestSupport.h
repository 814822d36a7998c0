#pragma once

// What the network tests of the core share: the loopback server trusted
// through the test authority, and a wait for a client's answer.

#include "support/LoopbackServers.h"

#include "core/HttpClient.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

// Trusts the test authority once per test program.
inline void TrustTestAuthority()
{
    static const bool trusted = AddTrustedCaCertificates(TestCaFile());
    ASSERT_TRUE(trusted);
}

// A GET into memory or into a file, waited for.
inline THttpResult Fetch(THttpClient &client, const QString &address, const QString &fileName = QString(),
                         const THttpGetOptions &options = {})
{
    std::optional<THttpResult> answer;
    auto done = [&answer](const THttpResult &r) { answer = r; };
    if (fileName.isEmpty())
        client.Get(address, done, options);
    else
        client.GetToFile(address, fileName, done, options);
    EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }, 20000)) << address.toStdString();
    return answer.value_or(THttpResult{});
}
