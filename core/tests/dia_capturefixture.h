// Base fixture for tests that read what was logged: a fresh logger with one capturing sink that
// takes every level.
#pragma once

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"

#include <gtest/gtest.h>

#include <memory>

class DiaCaptureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dia_DiagnosticLogger::Instance().Reset();
        m_capture = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    }
    void TearDown() override { dia_DiagnosticLogger::Instance().Reset(); }

    dia_CaptureLog* m_capture = nullptr; // owned by the logger
};
