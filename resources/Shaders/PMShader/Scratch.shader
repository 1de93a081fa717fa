shader PMShader/Scratch
queue 3000

// A glowing trail: a soft halo of the vertex colours, then their full colour over it. Drawn over the camera's picture.
pass
blend SrcAlpha One
cull Off
depthTest Always
depthWrite off
vertex
out vec4 vColor;
void main() {
  vColor = aColor * kiln_Tint;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * 0.5);
}
pass
blend SrcAlpha OneMinusSrcAlpha
cull Off
depthTest Always
depthWrite off
vertex
out vec4 vColor;
void main() {
  vColor = aColor * kiln_Tint;
  gl_Position = kiln_ViewProjection * kiln_Model * vec4(aPosition, 1.0);
}
fragment
in vec4 vColor;
out vec4 fragColor;
void main() {
  fragColor = vColor;
}
