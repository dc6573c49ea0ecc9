/*
 * Deactivates its own object when a collider tagged "Player" enters, ignoring other colliders.
 */
#include "enemy/collision.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void collision::Reflect(vesper::ComponentType&) {}

void collision::OnTriggerEnter(vesper::Collider& other) {
  if (other.object().CompareTag("Player")) object().SetActive(false);
}
