#pragma once

// A state of stateSize floats kept inside the derived object, stateOffset
// bytes from its start, advanced by explicit integration steps.
class EkODE {
public:
    int stateSize;
    int stateOffset;

    EkODE();
    virtual ~EkODE();

    void EulerODE(float dt);
    void RungeODE(float dt);

protected:
    virtual void Derive(float* state, float* derivative) = 0;
    virtual void PostODE() = 0;

    float* State();

private:
    // Working arrays live on the stack for small states (no allocation per
    // step); larger states fall back to the heap.
    static const int kInlineFloats = 32;
};
