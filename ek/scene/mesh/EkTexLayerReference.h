#pragma once

class EkTexLayer;

// One link of a chain of texture layers, the result of a projection; the
// owner releases the layers and then deletes the chain.
class EkTexLayerReference {
public:
    EkTexLayerReference* next;
    EkTexLayer* layer;

    EkTexLayerReference() : next(nullptr), layer(nullptr) {}
    // Pushes a link for the layer onto the front of *chain and takes a
    // reference on it, so that the layer outlives its polygon until the
    // chain's owner releases it.
    EkTexLayerReference(EkTexLayer* l, EkTexLayerReference** chain);
    // Deletes the rest of the chain; the layers are not touched.
    virtual ~EkTexLayerReference();
    EkTexLayerReference(const EkTexLayerReference&) = delete;
    EkTexLayerReference& operator=(const EkTexLayerReference&) = delete;
};
