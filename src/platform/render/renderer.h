#pragma once
// The render facility: draws what the main camera sees in the Render phase, and runs the
// cameras' and particles' late pass in LateSimulation.
//
// Order of a drawn frame: clear; opaque meshes (batched per mesh and submesh, every batch's
// instances put into the world on the CPU and drawn in one call); casters' shadows; blob
// shadows; transparent meshes back to front; particles; the UI overlay (Dear ImGui draw data).
// Without a display (the null backend) nothing is drawn but culling, batching and statistics
// are computed the same way.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/world.h"

struct ImDrawData;

namespace Engine {

class Display;
class MeshRenderer;
class BlobShadow;
class ParticleSystem;
class Camera;
class VirtualCamera;
class CameraBrain;
class DirectionalLight;
class GlBackend;

struct RenderStats {
  int drawCalls = 0;        ///< GL draw calls this frame would issue (3D and overlay); each pass's meshes are one
  int instancesDrawn = 0;   ///< mesh instances (one per renderer and submesh) that passed culling
  int culled = 0;           ///< mesh renderers outside the view
  int shadowsDrawn = 0;     ///< blob shadows and casters' shadows
  int particlesDrawn = 0;
  int overlayCommands = 0;  ///< UI draw commands
  int overlayIndices = 0;   ///< UI triangle corners (a software rasteriser's vertex stage runs per thousand or so)
};

/// One instance of a batched draw, as the GPU reads it.
struct RenderInstance {
  glm::mat4 model;
  glm::vec4 normal0, normal1, normal2;  ///< normal matrix rows; normal0.w = emission, normal1.w = unlit
  glm::vec4 color;
};
/// A soft disc: floor-aligned (shadows) or camera-facing (particles).
struct SpriteInstance {
  glm::vec4 centreSize;  ///< xyz world centre, w radius
  glm::vec4 color;
};
/// The shadow of a caster: a soft dark rounded rectangle on the floor.
struct ShadowQuad {
  glm::vec4 rect;    ///< x, z of the centre; half extents along x and z
  glm::vec4 params;  ///< floor height, opacity, width of the soft rim, corner radius
};
struct MeshData;
struct RenderBatch {
  const MeshData* mesh = nullptr;  ///< library meshes live as long as the process
  std::uint32_t meshId = 0;
  std::uint32_t subMesh = 0;
  std::uint32_t firstInstance = 0;
  std::uint32_t instanceCount = 0;
  bool transparent = false;
};

/// Everything a backend needs to draw one frame; rebuilt each frame in preallocated storage.
struct RenderFrame {
  glm::mat4 view{1}, projection{1};
  glm::vec3 cameraPosition{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
  glm::vec3 lightDirection{0, -1, 0}, lightColor{1}, skyAmbient{0.6f}, groundAmbient{0.4f};
  float shadowOpacity = 0.2f;
  glm::vec4 clearColor{1};
  int width = 0, height = 0;
  bool hasCamera = false;
  std::vector<RenderInstance> instances;
  std::vector<RenderBatch> batches;         ///< opaque first, then transparent back to front
  std::vector<ShadowQuad> casterShadows;    ///< one under each visible shadow caster
  std::vector<SpriteInstance> blobShadows;
  std::vector<SpriteInstance> particles;
};

class Renderer : public WorldModule {
 public:
  Renderer();
  ~Renderer() override;

  /// Draws into this display from now on; nullptr returns to the null backend. A display
  /// whose GL resources cannot be made leaves the null backend in place (message on stderr).
  void AttachDisplay(Display* display);
  Display* AttachedDisplay() const { return _display; }
  bool HasGpu() const { return _gl != nullptr; }

  /// Called after the 3D pass; the returned draw data (or null) is drawn on top.
  void SetOverlaySource(std::function<ImDrawData*()> source) { _overlay = std::move(source); }

  void SetClearColor(glm::vec4 color) { _clearColor = color; }
  glm::vec4 ClearColor() const { return _clearColor; }

  RenderStats Stats() const { return _stats; }
  const RenderFrame& LastFrame() const { return _frame; }

  /// Builds (and with a display, draws) one frame now; the Render phase calls this.
  void RenderFrameNow();

  void OnFrame(FramePhase phase, float dt) override;

  // Registration by the components themselves (enabled and active ones only).
  void Add(MeshRenderer* r) { _meshRenderers.push_back(r); }
  void Remove(MeshRenderer* r) { Erase(_meshRenderers, r); }
  void Add(BlobShadow* s) { _blobs.push_back(s); }
  void Remove(BlobShadow* s) { Erase(_blobs, s); }
  void Add(ParticleSystem* p) { _particleSystems.push_back(p); }
  void Remove(ParticleSystem* p) { Erase(_particleSystems, p); }
  void Add(Camera* c) { _cameras.push_back(c); }
  void Remove(Camera* c) { Erase(_cameras, c); }
  void Add(VirtualCamera* c) { _virtualCameras.push_back(c); }
  void Remove(VirtualCamera* c) { Erase(_virtualCameras, c); }
  void Add(DirectionalLight* l) { _lights.push_back(l); }
  void Remove(DirectionalLight* l) { Erase(_lights, l); }
  const std::vector<Camera*>& Cameras() const { return _cameras; }
  const std::vector<VirtualCamera*>& VirtualCameras() const { return _virtualCameras; }
  long NextEnableSerial() { return ++_enableSerial; }

 private:
  template <class T> static void Erase(std::vector<T*>& v, T* p) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] == p) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(i)); return; }
  }
  void BuildFrame();
  void LatePass(float dt);

  void DropDisplay();
  Display* _display = nullptr;
  std::weak_ptr<void> _displayAlive;  ///< expires when the display is destroyed first
  ImDrawData* _lastOverlay = nullptr;
  std::unique_ptr<GlBackend> _gl;
  std::function<ImDrawData*()> _overlay;
  glm::vec4 _clearColor{0.80f, 0.84f, 0.88f, 1.0f};
  RenderStats _stats;
  RenderFrame _frame;
  struct SortKey {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<SortKey> _sort;
  std::vector<RenderInstance> _scratch;
  std::vector<MeshRenderer*> _meshRenderers;
  std::vector<BlobShadow*> _blobs;
  std::vector<ParticleSystem*> _particleSystems;
  std::vector<Camera*> _cameras;
  std::vector<VirtualCamera*> _virtualCameras;
  std::vector<DirectionalLight*> _lights;
  std::vector<CameraBrain*> _brains;
  long _enableSerial = 0;
};

}  // namespace Engine
