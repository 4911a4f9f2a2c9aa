// Loaded by the module tests; its exports are also read from the file.
extern "C" {
__attribute__((visibility("default"))) int testValue = 59;
__attribute__((visibility("default"))) char testText[] = "module text";
__attribute__((visibility("default"))) int testZero;
__attribute__((visibility("default"))) int testAdd(int a, int b) { return a + b; }
__attribute__((visibility("hidden"))) int testHidden = 7;
}

// Keeps the hidden export from being dropped.
int TestHiddenValue() { return testHidden; }
