// A fresh window system, record and script for each test.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/window.h"
#include "platform/win/record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs the same reset before and after a test, so windows, dialog scripts, queued answers and
// records do not pass from one to the next; fixtures that override SetUp or TearDown call these
// versions too.
class MfcTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        zmfc::resetWindows();
        zmfc::DialogScript::clear();
        zmfc::DialogScript::setFatal(false);
        zmfc::clearMessageBoxes();
        zwin::AnswerQueues::instance().clear();
        // Comes last, so entries made by the steps above are dropped too.
        zwin::Recorder::instance().clear();
    }

    static std::vector<std::wstring> recorded(const wchar_t* kind)
    {
        return zwin::Recorder::instance().entriesOf(kind);
    }
};
