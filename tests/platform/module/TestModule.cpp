// Loaded by the module tests.
extern "C" {
__attribute__((visibility("default"))) int testValue = 59;
__attribute__((visibility("default"))) int testAdd(int a, int b) { return a + b; }
}
