// A test fixture for code that draws or makes drawing objects: the shared drawing resources exist
// during each test (made for it when no earlier test left them).
#pragma once

#include <gtest/gtest.h>

#include "model/drawing_resources.h"

class DrawingResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!DefaultPen) {
            CreateDrawingResources();
            m_madeResources = true;
        }
    }
    void TearDown() override
    {
        if (m_madeResources) DeleteDrawingResources();
        m_madeResources = false;
    }

private:
    bool m_madeResources = false;
};
