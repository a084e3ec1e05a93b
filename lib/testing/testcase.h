#pragma once

// A test file includes this one header: PROVIDED_TEST registers a test body,
// and the checks of testing/expectations.h fill it.
#include "testing/expectations.h"

#include <functional>
#include <map>
#include <string>

// One registered test.
struct TestCase {
    std::string description;
    int line;
    std::string file; // without any folder
    std::string kind; // the registering form, "PROVIDED_TEST"
    std::function<void()> callback;
};

// Every registered test by file name, then line; tests registered on the same
// line keep their order. Built on first use, so registrations from any file's
// static initialisation find it ready.
std::map<std::string, std::multimap<int, TestCase>>& gTestsMap();

// Constructing one registers one test case; it never runs the test.
class TestCaseAdder {
public:
    TestCaseAdder(const std::string& file, int line, const std::string& description,
                  const std::string& kind, std::function<void()> callback);
};

#define TOLVANE_TEST_JOIN_(a, b) a##b
#define TOLVANE_TEST_JOIN(a, b) TOLVANE_TEST_JOIN_(a, b)

// PROVIDED_TEST("what it checks") { body }: at line N declares _testCaseN,
// the body, and the file-local _adderN that registers it before main runs.
#define PROVIDED_TEST(description)                                                                 \
    static void TOLVANE_TEST_JOIN(_testCase, __LINE__)();                                          \
    static TestCaseAdder TOLVANE_TEST_JOIN(_adder, __LINE__)(                                      \
        __FILE__, __LINE__, description, "PROVIDED_TEST", TOLVANE_TEST_JOIN(_testCase, __LINE__)); \
    static void TOLVANE_TEST_JOIN(_testCase, __LINE__)()
