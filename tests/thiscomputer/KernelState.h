// The sandbox's kernel as a test begins: every value the profiles set at a known state, both
// interfaces at one MTU and no drop-in, so no test starts from what an earlier one left.
#pragma once

#include "Kernel.h"
#include "SystemStore.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

inline void ResetSandboxKernel(const QString& ttl, int mtu)
{
    const std::pair<QString, QString> values[] = {
        {kernel_param::DefaultTtl, ttl},
        {kernel_param::Sack, QStringLiteral("1")},
        {kernel_param::WindowScaling, QStringLiteral("1")},
        {kernel_param::Timestamps, QStringLiteral("1")},
        {kernel_param::NoPmtuDiscovery, QStringLiteral("0")},
        {kernel_param::MtuProbing, QStringLiteral("0")},
        {kernel_param::ReceiveMemory, QStringLiteral("4096 131072 6291456")}};
    for (const auto& [name, value] : values)
        ASSERT_TRUE(platform::writeKernelParameter(name, value)) << qPrintable(name);
    for (const QString& iface : {QStringLiteral("eth0"), QStringLiteral("eth1")})
        ASSERT_TRUE(platform::setInterfaceMtu(iface, mtu)) << qPrintable(iface);
    QFile::remove(platform::kernelDropInPath());
}
