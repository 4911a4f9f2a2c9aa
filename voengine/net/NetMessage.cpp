/*
 * Manages the payload of a message through two pointers: data is what users read, m_owned is what
 * gets freed, and they differ when the bytes are borrowed. Copying leaves m_owned behind, moving
 * carries it over, and Adopt sets both.
 */
#include "voengine/net/NetMessage.h"

NetMessage::~NetMessage() { delete[] m_owned; }

NetMessage::NetMessage(const NetMessage& other)
    : type(other.type), length(other.length), data(other.data), reliable(other.reliable),
      connection(other.connection)
{
}

NetMessage& NetMessage::operator=(const NetMessage& other)
{
    // m_owned stays as it was, so a buffer received earlier lives on until Clear, Adopt, a move
    // into this message or destruction.
    type = other.type;
    length = other.length;
    data = other.data;
    reliable = other.reliable;
    connection = other.connection;
    return *this;
}

NetMessage::NetMessage(NetMessage&& other) noexcept
    : type(other.type), length(other.length), data(other.data), reliable(other.reliable),
      connection(other.connection), m_owned(other.m_owned)
{
    other.m_owned = nullptr;
    other.data = nullptr;
    other.length = 0;
}

NetMessage& NetMessage::operator=(NetMessage&& other) noexcept
{
    // Without this test a self-move would free the buffer and lose the data.
    if (this != &other) {
        delete[] m_owned;
        type = other.type;
        length = other.length;
        data = other.data;
        reliable = other.reliable;
        connection = other.connection;
        m_owned = other.m_owned;
        other.m_owned = nullptr;
        other.data = nullptr;
        other.length = 0;
    }
    return *this;
}

// The reliable flag keeps its value.
void NetMessage::Clear()
{
    delete[] m_owned;
    m_owned = nullptr;
    type = 0;
    length = 0;
    data = nullptr;
    connection = 0;
}

void NetMessage::Adopt(uint8_t* buffer, uint32_t size)
{
    delete[] m_owned;
    m_owned = buffer;
    data = buffer;
    length = size;
}
