// Server Functions page: one form per published method, grouped by class.
window.addEventListener("load", function () {
  document.getElementById("login").addEventListener("submit", function (event) {
    event.preventDefault();
    VaronteServer.login(this.user.value, this.password.value);
  });
  var container = document.getElementById("classes");
  var groups = {};
  VaronteServer.methods.forEach(function (method) {
    var group = groups[method.className];
    if (!group) {
      group = groups[method.className] = document.createElement("section");
      var title = document.createElement("h2");
      title.textContent = method.className;
      group.appendChild(title);
      container.appendChild(group);
    }
    var details = document.createElement("details");
    var summary = document.createElement("summary");
    summary.innerHTML = '<span class="verb"></span> ';
    summary.firstChild.textContent = method.verb;
    summary.appendChild(document.createTextNode(method.name));
    details.appendChild(summary);
    var form = document.createElement("form");
    method.params.forEach(function (param) {
      var label = document.createElement("label");
      label.textContent = param.name + " (" + param.kind + ") ";
      var input = document.createElement(param.kind === "string" ? "input" : "textarea");
      input.name = param.name;
      label.appendChild(input);
      form.appendChild(label);
    });
    var button = document.createElement("button");
    button.textContent = "Executar";
    form.appendChild(button);
    var output = document.createElement("pre");
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var args = method.params.map(function (param) {
        var text = form.elements[param.name].value;
        return param.kind === "string" ? text : (text === "" ? null : JSON.parse(text));
      });
      VaronteServer.call(method, args, function (status, text) { output.textContent = status + "\n" + text; });
    });
    details.appendChild(form);
    details.appendChild(output);
    group.appendChild(details);
  });
});
