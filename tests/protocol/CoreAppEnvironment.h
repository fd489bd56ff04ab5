#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

// The event loop that the engine's timers and posted messages need, for a GoogleTest program:
// one application object for the whole run.
class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "qrx_test";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<QCoreApplication> app;
};
