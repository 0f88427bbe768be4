#include "platform/render/renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/gl_backend.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/virtual_camera.h"

namespace Engine {

Renderer::Renderer() {
  _frame.instances.reserve(1024);
  _frame.batches.reserve(256);
  _frame.casterShadows.reserve(512);
  _frame.blobShadows.reserve(128);
  _frame.particles.reserve(1024);
  _sort.reserve(1024);
  _scratch.reserve(1024);
  _particleSystems.reserve(256);  // effects switching on in play (a breakdown's smoke) then allocate nothing
  // Pooled objects (clients, products, notes) switch their meshes on and off all through play:
  // room for a full level's renderers now, so the list never grows in a frame.
  _meshRenderers.reserve(16384);
  _blobs.reserve(512);
  // The help shots' cameras switch on in play: room for them all, so that the first one allocates nothing.
  _cameras.reserve(8);
  _virtualCameras.reserve(32);
}

Renderer::~Renderer() { AttachDisplay(nullptr); }

void Renderer::DropDisplay() {
  if (_gl && _displayAlive.expired()) _gl->Abandon();
  _gl.reset();
  if (_display && !_displayAlive.expired()) _display->SetRedraw(nullptr);
  _display = nullptr;
  _displayAlive.reset();
}

void Renderer::AttachDisplay(Display* display) {
  if (_display && !_displayAlive.expired()) _display->MakeCurrent();
  DropDisplay();
  if (!display) return;
  display->MakeCurrent();
  std::string error;
  _gl = GlBackend::Create(&error);
  if (!_gl) {
    std::fprintf(stderr, "Renderer: %s; drawing nothing (null backend)\n", error.c_str());
    return;
  }
  _display = display;
  _displayAlive = display->AliveToken();
  display->SetRedraw([this] {
    if (_gl) _gl->Draw(_frame, _lastOverlay);
  });
}

void Renderer::OnFrame(FramePhase phase, float dt) {
  if (phase == FramePhase::LateSimulation) LatePass(dt);
  else if (phase == FramePhase::Render) RenderFrameNow();
}

void Renderer::LatePass(float dt) {
  for (std::size_t i = 0; i < _particleSystems.size(); ++i) _particleSystems[i]->Simulate(dt);
  for (std::size_t i = 0; i < _virtualCameras.size(); ++i) _virtualCameras[i]->UpdateState(dt);
  _brains.clear();
  for (Camera* c : _cameras)
    if (CameraBrain* b = c->GetComponent<CameraBrain>(); b && b->Enabled()) _brains.push_back(b);
  for (CameraBrain* b : _brains) b->UpdateView(dt);
}

void Renderer::RenderFrameNow() {
  if (_display && _displayAlive.expired()) {
    std::fprintf(stderr, "Renderer: the display was destroyed; drawing nothing from now on\n");
    DropDisplay();
  }
  BuildFrame();
  ImDrawData* overlay = _overlay ? _overlay() : nullptr;
  _lastOverlay = overlay;
  int overlayCmds = 0, overlayIdx = 0;
  if (overlay && overlay->Valid)
    for (int n = 0; n < overlay->CmdListsCount; ++n)
      for (const ImDrawCmd& c : overlay->CmdLists[n]->CmdBuffer)
        if (!c.UserCallback && c.ElemCount) ++overlayCmds, overlayIdx += int(c.ElemCount);
  _stats.overlayCommands = overlayCmds;
  _stats.overlayIndices = overlayIdx;
  if (_gl) {
    _display->MakeCurrent();
    _stats.drawCalls = _gl->Draw(_frame, overlay);
    _display->MarkFrameDrawn();
  } else {
    // What the GL backend issues: each pass's meshes in one call, opaque and see-through.
    bool opaque = false, transparent = false;
    for (const RenderBatch& b : _frame.batches) (b.transparent ? transparent : opaque) = true;
    int calls = (opaque ? 1 : 0) + (transparent ? 1 : 0);
    calls += _frame.casterShadows.empty() ? 0 : 2;  // middles, then rims
    calls += _frame.blobShadows.empty() ? 0 : 1;
    calls += _frame.particles.empty() ? 0 : 1;
    _stats.drawCalls = calls + overlayCmds;
  }
}

namespace {
RenderInstance MakeInstance(const glm::mat4& m, const glm::mat3& normalRows, const Material& mat) {
  RenderInstance in;
  in.model = m;
  in.normal0 = glm::vec4(normalRows[0], std::clamp(mat.emission, 0.0f, 1.0f));
  in.normal1 = glm::vec4(normalRows[1], mat.unlit ? 1.0f : 0.0f);
  in.normal2 = glm::vec4(normalRows[2], 0.0f);
  in.color = mat.color;
  return in;
}

/// Below this share of the screen's height (the object's bounding sphere across), the coarse
/// stand-in of a mesh is drawn: its missing bevel rows and segments are smaller than a few
/// pixels there, while the rasteriser's work is per triangle as much as per pixel.
constexpr float kCoarseBelowScreenFraction = 0.12f;

/// The share of the screen's height that a sphere of `radius` at `depth` in front of the
/// camera spans.
float ScreenFraction(const glm::mat4& projection, float radius, float depth) {
  const bool perspective = projection[3][3] == 0.0f;
  if (perspective && depth <= radius) return 1.0f;  // around or behind the eye: as big as it gets
  return radius * std::abs(projection[1][1]) / (perspective ? depth : 1.0f);
}

}  // namespace

void Renderer::BuildFrame() {
  RenderFrame& f = _frame;
  f.instances.clear();
  f.batches.clear();
  f.casterShadows.clear();
  f.blobShadows.clear();
  f.particles.clear();
  _stats = RenderStats{};
  f.clearColor = _clearColor;

  Camera* cam = Camera::Main();
  if (_display)
    for (Camera* c : _cameras) c->SetViewportSize(_display->Width(), _display->Height());
  f.hasCamera = cam != nullptr;
  f.width = _display ? _display->Width() : (cam ? cam->ViewportWidth() : 0);
  f.height = _display ? _display->Height() : (cam ? cam->ViewportHeight() : 0);
  if (!cam) return;

  const Transform& ct = cam->GetTransform();
  f.view = cam->ViewMatrix();
  f.projection = cam->ProjectionMatrix();
  f.cameraPosition = ct.Position();
  f.cameraRight = ct.Right();
  f.cameraUp = ct.Up();
  const Frustum frustum = cam->GetFrustum();
  const glm::vec3 camForward = ct.Forward();

  DirectionalLight defaults;
  const DirectionalLight* light = _lights.empty() ? nullptr : _lights.front();
  const DirectionalLight& L = light ? *light : defaults;
  glm::vec3 dir = light ? light->Direction() : DirectionalLight::DefaultDirection();
  if (dir.y > -0.1f) dir.y = -0.1f;  // a light from below the floor would throw shadows upwards
  f.lightDirection = glm::normalize(dir);
  f.lightColor = L.Color * std::clamp(L.Intensity, 0.0f, 2.0f);
  f.skyAmbient = L.SkyAmbient;
  f.groundAmbient = L.GroundAmbient;
  f.shadowOpacity = std::clamp(L.ShadowOpacity, 0.0f, 1.0f);

  // Collect visible (renderer, submesh) instances with a sort key: opaque grouped by mesh,
  // transparent far to near.
  _scratch.clear();
  _sort.clear();
  static thread_local std::vector<const MeshData*> meshOf;
  meshOf.clear();
  // A caster's shadow: its box's footprint on the floor, slid along the light by the height of
  // its middle and stretched by its own height, with a soft rim. Culled on its own, since a
  // caster just off the screen may throw its shadow onto it.
  const glm::vec3& sun = f.lightDirection;
  const glm::vec2 slide = glm::vec2(sun.x, sun.z) / std::max(-sun.y, 0.35f);
  constexpr float kShadowFloor = 0.012f;
  auto addCasterShadow = [&](const glm::vec3& wc, const glm::vec3& we) {
    if (wc.y + we.y <= kShadowFloor) return;
    const float h = std::max(wc.y - kShadowFloor, 0.0f);
    const glm::vec2 c = glm::vec2(wc.x, wc.z) + slide * h;
    const glm::vec2 half = glm::vec2(we.x, we.z) + glm::abs(slide) * (we.y * 0.5f);
    const float soft = std::clamp(0.25f * std::min(half.x, half.y), 0.06f, 0.22f);
    if (!frustum.IntersectsBox(glm::vec3(c.x, kShadowFloor, c.y), glm::vec3(half.x + soft, 0.01f, half.y + soft))) return;
    const float corner = 0.5f * std::min(half.x, half.y);
    f.casterShadows.push_back({glm::vec4(c, half), glm::vec4(kShadowFloor, f.shadowOpacity, soft, corner)});
  };
  for (MeshRenderer* r : _meshRenderers) {
    const MeshHandle mesh = r->Mesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4& m = r->GetTransform().LocalToWorld();
    const glm::vec3 lc = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
    const glm::vec3 le = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
    const glm::mat3 m3(m);
    const glm::vec3 wc = glm::vec3(m * glm::vec4(lc, 1));
    const glm::mat3 am(glm::abs(m3[0]), glm::abs(m3[1]), glm::abs(m3[2]));
    const glm::vec3 we = am * le;
    if (r->CastShadow && r->GetMaterial(0).color.a >= 0.999f && !r->GetMaterial(0).transparent) addCasterShadow(wc, we);
    if (!frustum.IntersectsBox(wc, we)) {
      ++_stats.culled;
      continue;
    }
    const float det = glm::determinant(m3);
    if (std::abs(det) < 1e-12f) continue;  // scaled to nothing
    const MeshData* drawn = mesh.Get();
    if (drawn->coarse && ScreenFraction(f.projection, glm::length(we), glm::dot(wc - f.cameraPosition, camForward)) <
                             kCoarseBelowScreenFraction)
      drawn = drawn->coarse;
    const glm::mat3 inv = glm::inverse(m3);
    const glm::mat3 normalRows(inv[0], inv[1], inv[2]);  // rows of the inverse transpose
    const int subs = static_cast<int>(mesh->subMeshes.size());
    for (int s = 0; s < subs; ++s) {
      const Material& mat = r->GetMaterial(s);
      if (mat.color.a <= 0.001f && (mat.transparent || mat.color.a < 1)) continue;  // faded out
      const bool transparent = mat.transparent || mat.color.a < 0.999f;
      std::uint64_t key;
      if (transparent) {
        float depth = glm::dot(wc - f.cameraPosition, camForward);
        auto q = static_cast<std::uint32_t>(std::clamp(depth, 0.0f, 4000.0f) * 1000.0f);
        key = (1ull << 63) | (static_cast<std::uint64_t>(0xFFFFFFFFu - q) << 24) | (drawn->id & 0xFFFFFF);
      } else {
        key = (static_cast<std::uint64_t>(drawn->id) << 16) | static_cast<std::uint64_t>(s);
      }
      _sort.push_back({key, static_cast<std::uint32_t>(_scratch.size())});
      _scratch.push_back(MakeInstance(m, normalRows, mat));
      meshOf.push_back(drawn);
      _scratch.back().normal2.w = static_cast<float>(s);
    }
  }
  std::sort(_sort.begin(), _sort.end(), [](const SortKey& a, const SortKey& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  auto emit = [&](const std::vector<SortKey>& keys, const std::vector<RenderInstance>& src,
                  std::vector<RenderInstance>& out, std::vector<RenderBatch>& batches) {
    for (const SortKey& k : keys) {
      const RenderInstance& in = src[k.index];
      const MeshData* mesh = meshOf[k.index];
      const auto sub = static_cast<std::uint32_t>(in.normal2.w);
      const bool transparent = (k.key >> 63) != 0;
      if (batches.empty() || batches.back().mesh != mesh || batches.back().subMesh != sub ||
          batches.back().transparent != transparent) {
        RenderBatch b;
        b.mesh = mesh;
        b.meshId = mesh->id;
        b.subMesh = sub;
        b.firstInstance = static_cast<std::uint32_t>(out.size());
        b.transparent = transparent;
        batches.push_back(b);
      }
      ++batches.back().instanceCount;
      out.push_back(in);
    }
  };
  emit(_sort, _scratch, f.instances, f.batches);
  _stats.instancesDrawn = static_cast<int>(f.instances.size());
  _stats.shadowsDrawn = static_cast<int>(f.casterShadows.size());

  for (BlobShadow* b : _blobs) {
    const glm::vec3 p = b->GetTransform().Position();
    const float h = p.y - b->FloorHeight;
    const float fade = b->FadeHeight > 0 ? std::clamp(1.0f - h / b->FadeHeight, 0.0f, 1.0f) : 1.0f;
    if (h < -0.5f || fade <= 0 || b->Radius <= 0) continue;
    const float radius = b->Radius * (0.6f + 0.4f * fade);
    const glm::vec3 c(p.x, b->FloorHeight + 0.02f, p.z);
    if (!frustum.IntersectsSphere(c, radius)) continue;
    f.blobShadows.push_back({glm::vec4(c, radius), glm::vec4(0.10f, 0.09f, 0.22f, std::clamp(b->Opacity, 0.0f, 1.0f) * fade)});
  }
  _stats.shadowsDrawn += static_cast<int>(f.blobShadows.size());

  for (ParticleSystem* ps : _particleSystems) {
    const float endAlpha = std::clamp(ps->EndAlpha, 0.0f, 1.0f);
    for (const Particle& p : ps->Particles()) {
      const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
      const float radius = 0.5f * (ps->StartSize + (ps->EndSize - ps->StartSize) * t);
      if (radius <= 0 || !frustum.IntersectsSphere(p.position, radius)) continue;
      glm::vec4 c = p.color;
      c.a *= 1.0f + (endAlpha - 1.0f) * t;
      f.particles.push_back({glm::vec4(p.position, radius), c});
    }
  }
  _stats.particlesDrawn = static_cast<int>(f.particles.size());
}

}  // namespace Engine
