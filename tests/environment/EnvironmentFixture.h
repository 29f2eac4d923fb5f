#pragma once

#include <gtest/gtest.h>

#include <environment/ProcessEnvironment.h>

#include <optional>

// A test with a process environment of its own: started in SetUp, ended in
// TearDown, which puts the process back as it was. A fixture that needs more
// (a device root, a described device) adds to the options.
class EnvironmentTest : public testing::Test {
protected:
    // A virtual clock at a fixed time, so that no test reads the real one by accident.
    static constexpr double clockStart = 500000000;

    void SetUp() override { m_environment.emplace(environmentOptions()); }
    void TearDown() override { m_environment.reset(); }

    virtual ProcessEnvironment::Options environmentOptions()
    {
        ProcessEnvironment::Options options;
        options.virtualClockStart = clockStart;
        return options;
    }
    ProcessEnvironment& environment() { return *m_environment; }

private:
    std::optional<ProcessEnvironment> m_environment;
};
