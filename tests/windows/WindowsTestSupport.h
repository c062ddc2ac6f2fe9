#pragma once

// Helpers of the tests that only Windows runs.
namespace windowstest {

// Whether the tests run under Wine rather than Windows. Where Wine differs
// from Windows, a test skips and names the difference.
bool underWine();

} // namespace windowstest
