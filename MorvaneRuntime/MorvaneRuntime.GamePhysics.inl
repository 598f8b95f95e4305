/* Particle systems and 2D physics; not part of this build yet. Part of MorvaneRuntime.Linux.c. */

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

long long MorvaneRuntime_CreateParticleSystem(long long capacity) {
    reportUnavailable("CreateParticleSystem");
}

void MorvaneRuntime_FreeParticleSystem(long long system) {
    reportUnavailable("FreeParticleSystem");
}

void MorvaneRuntime_SetParticleImage(long long system, long long image) {
    reportUnavailable("SetParticleImage");
}

void MorvaneRuntime_SetParticleLife(long long system, double minimum, double maximum) {
    reportUnavailable("SetParticleLife");
}

void MorvaneRuntime_SetParticleSpeed(long long system, double minimum, double maximum) {
    reportUnavailable("SetParticleSpeed");
}

void MorvaneRuntime_SetParticleDirection(long long system, double minimumDegrees,
                                         double maximumDegrees) {
    reportUnavailable("SetParticleDirection");
}

void MorvaneRuntime_SetParticleGravity(long long system, double x, double y) {
    reportUnavailable("SetParticleGravity");
}

void MorvaneRuntime_SetParticleSize(long long system, double minimumScale, double maximumScale) {
    reportUnavailable("SetParticleSize");
}

void MorvaneRuntime_SetParticleAttraction(long long system, double strength) {
    reportUnavailable("SetParticleAttraction");
}

void MorvaneRuntime_SetParticleBounds(long long system, long long x, long long y, long long width,
                                      long long height, double bounce) {
    reportUnavailable("SetParticleBounds");
}

void MorvaneRuntime_EmitParticles(long long system, long long count, long long x, long long y) {
    reportUnavailable("EmitParticles");
}

void MorvaneRuntime_UpdateParticles(long long system, double seconds) {
    reportUnavailable("UpdateParticles");
}

void MorvaneRuntime_DrawParticles(long long system) {
    reportUnavailable("DrawParticles");
}

long long MorvaneRuntime_ParticleCount(long long system) {
    reportUnavailable("ParticleCount");
}

void MorvaneRuntime_ClearParticles(long long system) {
    reportUnavailable("ClearParticles");
}

long long MorvaneRuntime_CreatePhysicsWorld(double gravityX, double gravityY) {
    reportUnavailable("CreatePhysicsWorld");
}

void MorvaneRuntime_FreePhysicsWorld(long long world) {
    reportUnavailable("FreePhysicsWorld");
}

void MorvaneRuntime_SetPhysicsGravity(long long world, double x, double y) {
    reportUnavailable("SetPhysicsGravity");
}

long long MorvaneRuntime_CreatePhysicsBox(long long world, long long x, long long y,
                                          long long width, long long height, bool isStatic) {
    reportUnavailable("CreatePhysicsBox");
}

long long MorvaneRuntime_CreatePhysicsCircle(long long world, long long x, long long y,
                                             long long radius, bool isStatic) {
    reportUnavailable("CreatePhysicsCircle");
}

void MorvaneRuntime_FreePhysicsBody(long long body) {
    reportUnavailable("FreePhysicsBody");
}

void MorvaneRuntime_SetBodyPosition(long long body, long long x, long long y) {
    reportUnavailable("SetBodyPosition");
}

void MorvaneRuntime_SetBodyVelocity(long long body, double x, double y) {
    reportUnavailable("SetBodyVelocity");
}

void MorvaneRuntime_SetBodyRotation(long long body, double rotation) {
    reportUnavailable("SetBodyRotation");
}

void MorvaneRuntime_SetBodyAngularVelocity(long long body, double angularVelocity) {
    reportUnavailable("SetBodyAngularVelocity");
}

void MorvaneRuntime_SetBodyRotationLocked(long long body, bool locked) {
    reportUnavailable("SetBodyRotationLocked");
}

void MorvaneRuntime_SetBodyStatic(long long body, bool isStatic) {
    reportUnavailable("SetBodyStatic");
}

void MorvaneRuntime_SetBodyCollisionFilter(long long body, long long categoryFlags,
                                           long long maskFlags) {
    reportUnavailable("SetBodyCollisionFilter");
}

void MorvaneRuntime_SetBodyRestitution(long long body, double restitution) {
    reportUnavailable("SetBodyRestitution");
}

void MorvaneRuntime_SetBodyFriction(long long body, double friction) {
    reportUnavailable("SetBodyFriction");
}

void MorvaneRuntime_UpdatePhysics(long long world, double seconds) {
    reportUnavailable("UpdatePhysics");
}

long long MorvaneRuntime_BodyX(long long body) {
    reportUnavailable("BodyX");
}

long long MorvaneRuntime_BodyY(long long body) {
    reportUnavailable("BodyY");
}

double MorvaneRuntime_BodyVelocityX(long long body) {
    reportUnavailable("BodyVelocityX");
}

double MorvaneRuntime_BodyVelocityY(long long body) {
    reportUnavailable("BodyVelocityY");
}

double MorvaneRuntime_BodyRotation(long long body) {
    reportUnavailable("BodyRotation");
}

double MorvaneRuntime_BodyAngularVelocity(long long body) {
    reportUnavailable("BodyAngularVelocity");
}

bool MorvaneRuntime_BodyIsColliding(long long body) {
    reportUnavailable("BodyIsColliding");
}

long long MorvaneRuntime_BodyCollisionCount(long long body) {
    reportUnavailable("BodyCollisionCount");
}

long long MorvaneRuntime_BodyCollisionOther(long long body, long long index) {
    reportUnavailable("BodyCollisionOther");
}

long long MorvaneRuntime_PhysicsCollisionCount(long long world) {
    reportUnavailable("PhysicsCollisionCount");
}

long long MorvaneRuntime_PhysicsCollisionBodyA(long long world, long long index) {
    reportUnavailable("PhysicsCollisionBodyA");
}

long long MorvaneRuntime_PhysicsCollisionBodyB(long long world, long long index) {
    reportUnavailable("PhysicsCollisionBodyB");
}

#pragma GCC diagnostic pop
