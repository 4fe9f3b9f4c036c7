#pragma once
// The sending end a job writes to; the tab's job pattern supplies the implementation.
namespace qm::hash {

template <class T>
class Sender {
public:
    virtual ~Sender() = default;
    // False once the receiving end has been dropped.
    virtual bool send(T message) = 0;
};

}  // namespace qm::hash
