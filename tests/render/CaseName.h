#pragma once

#include <gtest/gtest.h>

#include <string>

namespace render::test {

// Names a parameterised test after its case's `name` field (letters and digits only).
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.name;
    }
};

}  // namespace render::test
