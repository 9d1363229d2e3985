// What a type registers by name, for the tests that pin down the names scene data binds
// to: its fields in declaration order with the start values a fresh one has (as JSON), and
// its operations as spelled with the kind of argument each takes.
//
//   class CarNames : public ::testing::TestWithParam<testing_support::NamesCase> {};
//   TEST_P(CarNames, AsScenesNameThem) { testing_support::ExpectRegisteredNames(GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Car, CarNames, ::testing::Values(
//       NamesCase{"Carrigger", &Carrigger::StaticType, {{"GM", "null"}}, {}}), CaseName{});
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/TypeRegistry.h"

namespace testing_support {

using FieldList = std::vector<std::pair<std::string, std::string>>;           // name, start value as JSON
using OperationList = std::vector<std::pair<std::string, platform::ArgKind>>;  // name, argument

struct NamesCase {
  const char* name;
  const platform::TypeInfo& (*type)();
  FieldList fields;
  OperationList ops;  // every operation the type has
  friend void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }
};

// The registered fields of `type`, in order, with their start values.
inline FieldList RegisteredFields(const platform::TypeInfo& type) {
  FieldList out;
  for (const platform::FieldInfo& f : type.fields) out.emplace_back(f.name, f.defaultJson);
  return out;
}

// Operations that take no argument.
inline OperationList NoArgumentOps(std::initializer_list<const char*> names) {
  OperationList out;
  for (const char* name : names) out.emplace_back(name, platform::ArgKind::None);
  return out;
}

// The type registers exactly these fields (in this order, with these start values) and
// exactly these operations (with these arguments).
inline void ExpectRegisteredNames(const NamesCase& c) {
  const platform::TypeInfo& type = c.type();
  EXPECT_EQ(RegisteredFields(type), c.fields);
  EXPECT_EQ(type.ops.size(), c.ops.size());
  for (const auto& [op, arg] : c.ops) {
    const platform::OperationInfo* info = type.FindOp(op);
    ASSERT_NE(info, nullptr) << op;
    EXPECT_EQ(info->arg, arg) << op;
  }
}

}  // namespace testing_support
