/*
 * Forwards a component's requests to the runtime reached through its owning object, which does the
 * enabling, destruction, sequences and scheduled calls. The owner pointer is not checked, so these
 * calls need a component already attached to an object; type() alone works without one.
 */
#include "engine/core/component.h"

#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }

void Component::setEnabled(bool enabled) { runtime().setComponentEnabled(*this, enabled); }

const ComponentType& Component::type() const { return type_ ? *type_ : TypeRegistry::unregistered(); }

void Component::destroy() { runtime().destroy(this); }

SequenceId Component::startSequence(Task task) { return runtime().startSequence(*this, std::move(task)); }
void Component::stopSequence(SequenceId id) { runtime().stopSequence(id); }
void Component::stopAllSequences() { runtime().stopSequences(*this); }

// The period of -1 marks a call that happens once; invokeRepeating goes through the same scheduler
// with a real period.
void Component::invoke(std::string_view operation, double delay) { runtime().schedule(*this, operation, delay, -1); }
void Component::invokeRepeating(std::string_view operation, double delay, double period) {
  runtime().schedule(*this, operation, delay, period);
}
void Component::cancelInvoke(std::string_view operation) { runtime().cancelScheduled(*this, operation); }
bool Component::isInvoking(std::string_view operation) const { return runtime().isScheduled(*this, operation); }

}  // namespace engine
